#pragma once
#include "core/forms.h"
#include "core/singleroweditor.h"

#include <QPlainTextEdit>

class QFrame;
class QGroupBox;
class QLabel;
class QTabBar;

// A letter text box: several lines, at most MaxLength characters however the text
// arrives (typed, pasted or dropped); no character is refused.
class LetterTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int MaxLength = 255;
    explicit LetterTextBox(QWidget* parent = nullptr);
    // Text the program sets is shown as it is, also when longer than the limit.
    void setText(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;
};

// "Invoice Settings": the salutation, introduction, ending and close of the three
// customer letters (the Letters rows 1 to 3), one letter per tab.
class frmEditLetters : public SingleRowEditor, public DefaultInstance<frmEditLetters> {
    Q_OBJECT
public:
    frmEditLetters();
    ~frmEditLetters() override;

    // Opens on the first letter, read-only.
    void loadinitialdata();
    // The LetterID of the letter shown (1 "Request Deposit", 2 "Booking Confirmation",
    // 3 "Final Invoice").
    int letterShown() const { return letterId_; }

    void TabStrip1_Click();

    QLabel* Label8 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Line1 = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QGroupBox* fraInvoice = nullptr;
    QLabel* Label1 = nullptr;
    LetterTextBox* txtSalutation = nullptr;
    QLabel* Label2 = nullptr;
    LetterTextBox* txtIntro = nullptr;
    QLabel* Label3 = nullptr;
    LetterTextBox* txtFooter = nullptr;
    QLabel* Label4 = nullptr;
    LetterTextBox* txtEnd = nullptr;
    QLabel* Label5 = nullptr;

protected:
    void SetEditable(bool editable) override;
    bool saveRow() override;

private:
    void loadLetter();

    int letterId_ = 1;
};
