#pragma once
// Wide twins of the 8-bit text helpers, over zero-terminated UTF-16 texts, and
// the wide character tests and case mappings. All of it is fixed by tables here,
// never by the process locale.

// White space: 9 to 13, space, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000.
int WIsSpace(char16_t ch);
int WIsDigit(char16_t ch);
// Letters of the Latin, Greek and Cyrillic blocks, kana, CJK ideographs and Hangul.
int WIsAlpha(char16_t ch);
int WIsAlnum(char16_t ch);
int WIsUpper(char16_t ch);
int WIsLower(char16_t ch);
// Simple case mappings of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
char16_t WToUpper(char16_t ch);
char16_t WToLower(char16_t ch);

int WStrLen(const char16_t* s);
// Null when ch is absent.
const char16_t* WStrChr(const char16_t* s, char16_t ch);
// The length of s when ch is absent.
int WStrCharIndex(const char16_t* s, char16_t ch);
char16_t* WStrCpy(char16_t* d, const char16_t* s);
char16_t* WStrCat(char16_t* d, const char16_t* s);
// At most n units, always terminated: d needs n + 1.
char16_t* WStrNCpy(char16_t* d, const char16_t* s, int n);
// Appends while the total length stays below n, then terminates: d needs n units.
char16_t* WStrCatN(char16_t* d, const char16_t* s, int n);
void WStrInsertChar(char16_t* s, char16_t ch, int i);
int WStrCountChar(const char16_t* s, char16_t ch);
// 1 when the first n units differ; reaching the end of a ends the test as equal.
int WStrNDiffer(const char16_t* a, const char16_t* b, int n);
// s itself when t is empty; null when absent.
const char16_t* WStrStr(const char16_t* s, const char16_t* t);
// Decimal text of v (up to 12 units with the terminator); returns d.
char16_t* IntToWStr(char16_t* d, int v);
// Leading white space, optional sign, decimal digits; clamps to the int range.
int WStrToInt(const char16_t* s);
// Optional sign, then hexadecimal units up to the first other unit.
int WHexToInt(const char16_t* s);
// Base 10 reads decimal, any other base hexadecimal.
int WStrToLong(const char16_t* s, int base);

// The standard wide conversion of a long integer (32-bit): leading white space,
// sign, "0x" for base 16 or 0, digits of the base; clamps on overflow; base 0
// chooses 8, 10 or 16 from the prefix. end (when given) receives the number of units read.
int WStrToLongBase(const char16_t* s, int base, int* end = nullptr);
// The standard wide conversion of a double, with '.' as decimal point.
double WStrToDouble(const char16_t* s);
