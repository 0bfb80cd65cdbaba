// What the guard against columns in windows must let through: captions and keys that
// hold a column's name but are no column.
inline const QStringList headers = {QStringLiteral("Room Name"), QStringLiteral("Surname:")};
inline const char* const key = "DBPath";
inline const int field = setup::HotelField::Name;
