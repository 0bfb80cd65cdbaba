#pragma once
// A working window that opens inside the main window (a child window). It carries the
// key of its Window-list item; its unloading takes the item out of the list again.
#include <QWidget>

class ListView;
class QGroupBox;
class QTabWidget;
class QTreeWidget;

class ChildForm : public QWidget {
    Q_OBJECT
public:
    explicit ChildForm(const QString& windowKey, QWidget* parent = nullptr);
    ~ChildForm() override;
    QString windowKey() const { return key_; }

    // The child windows' layouts are given in twips; 15 twips make a pixel at the font
    // they were laid out for, and more at a larger desktop font (formparts::fontScale).
    static int px(int twips);
    // The other way: the twips a length of pixels stands for.
    static int twips(int pixels);

protected:
    // Closes the window's sub-window of the frame (or the window itself outside it).
    void closeChild();

    // The parts of the list page most child windows share: a one-tab strip drawn behind
    // the list (the tab's caption also names the list), the list "ListView1" with its
    // ListView helper, and the options frame "fraOptions" under it.
    struct ListPage {
        QTabWidget* tab = nullptr;
        QTreeWidget* list = nullptr;
        ListView* view = nullptr;
        QGroupBox* frame = nullptr;
    };
    ListPage makeListPage(const QString& tabName, const QString& caption);

    // The list page most child windows share, laid out from the window's size: a tab
    // strip framing the list at the top, and the options frame of frameHeight twips
    // under it. Returns the options frame's width.
    int layoutListPage(QWidget* tab, QWidget* list, QWidget* frame, int frameHeight);
    // The height of the window's buttons: 375 twips, or what their text needs.
    static int buttonHeight(const QWidget* sample);
    // Close, Help and Refresh along the right edge of the options frame, each 1095 twips
    // wide, 1195 twips apart, the first 1240 twips in from the edge.
    static void placeRightButtons(QWidget* close, QWidget* help, QWidget* refresh, int frameWidth, int top);

private:
    QString key_;
};
