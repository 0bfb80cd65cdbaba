// What the guard against SQL in windows must see: one use of the database in each file.
inline const char* const text =
    "Update Rooms "
    "Set RoomName = ?";
