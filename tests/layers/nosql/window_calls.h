// What the guard against SQL in windows must let through: a window's own calls.
inline void f(QFile& file, QMap<QString, int>& map, QLineEdit* box, WindowConnection& connection_) {
    file.open(QIODevice::ReadOnly);
    file.open(QFile::WriteOnly);
    map.insert("rooms", 3);
    box->insert(QString());
    map.insert(QString::fromLatin1("rooms"), qMax(2, 3));
    connection_.open();
    const QString empty = "";
    const QString next = "Rooms";
    prompt("Please choose a room.");
}
