#pragma once

#include "catalogue/PinyinInitials.h"

class QLineEdit;
class QWidget;

// The box "拼音简码": read-only, passed over by the keyboard, and always showing the initials of
// what the name box holds. It is not bound to the record; the dialog stores its text as PYJM,
// so the code is never older than the name.
QLineEdit *initialsBox(QLineEdit *name, PinyinTable table, QWidget *parent);
