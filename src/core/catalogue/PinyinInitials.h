#pragma once

#include <QString>

// The two tables of initials in use: exchange goods start Y later (D1B9), so that the codes
// D189 to D1B8 give no letter there.
enum class PinyinTable { Products, ExchangeGoods };

// One upper-case pinyin initial per character of the text, for the quick-search column PYJM.
// The result has as many characters as the text (a surrogate pair counts as one); a character
// whose GBK code lies outside the table (letters, digits, punctuation, the level-2 characters,
// anything GBK lacks) gives U+0001.
QString PinyinInitials(const QString &text, PinyinTable table = PinyinTable::Products);
