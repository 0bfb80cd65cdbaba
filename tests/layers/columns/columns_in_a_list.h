// What the guard against columns in windows must see: a column named in each file.
inline const char* const boxes[] = {
    "Address1",
    "InvoiceLogo",
};
