#pragma once
// 8-bit text helpers over NUL-terminated byte texts. ASCII only: bytes above
// 127 are never letters, digits or spaces, whatever the process locale says.
#include <cstddef>

int IsSpace(int ch);
int IsAlpha(int ch);
int IsAlnum(int ch);
int ToUpper(int ch);
int ToLower(int ch);

int StrLen(const char* s);
// Null when ch is absent or s is empty.
const char* StrChr(const char* s, int ch);
char* StrChr(char* s, int ch);
// The length of s when ch is absent.
int StrCharIndex(const char* s, int ch);
// s itself when t is empty; null when absent.
const char* StrStr(const char* s, const char* t);
char* StrStr(char* s, const char* t);
char* StrCopy(char* d, const char* s);
// Copies at most n bytes and always terminates: d needs n + 1 bytes.
char* StrCopyN(char* d, const char* s, int n);
char* StrCat(char* d, const char* s);
// Appends while the total length stays below n, then terminates: d needs n bytes.
char* StrCatN(char* d, const char* s, int n);
// Moves the tail from index i one place right and puts ch at i.
void StrInsertChar(char* s, int ch, int i);
// Removes n bytes at index i; i + n must not pass the end.
void StrDelete(char* s, int i, int n);
int StrCountChar(const char* s, int ch);
// -1, 0 or 1 over unsigned bytes.
int StrCompare(const char* a, const char* b);
// 1 when the first n bytes differ; 0 when equal or n < 1.
int MemDiffer(const void* a, const void* b, int n);
// Like MemDiffer, but reaching the end of a ends the test as equal.
int StrNDiffer(const char* a, const char* b, int n);
// Writes the decimal text of v (up to 12 bytes with the terminator); returns d.
char* IntToStr(char* d, int v);
// Optional sign, then decimal digits up to the first other byte. Overflow wraps
// at 32 bits rather than being undefined.
int StrToInt(const char* s);
int AtoI(const char* s);
// Optional sign, then hexadecimal digits up to the first other byte.
int HexToInt(const char* s);
// Base 10 reads decimal, any other base hexadecimal; end is left untouched.
int StrToLong(const char* s, char** end, int base);
