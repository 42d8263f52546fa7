#pragma once
// The 8-bit "system code page" is Windows-1252 by a fixed table, whatever the
// process locale. The five bytes the code page leaves undefined map to the C1
// controls of the same value and back.
#include <string>

char16_t AnsiToWideChar(unsigned char ch);
// '?' for a unit the code page cannot hold.
char WideToAnsiChar(char16_t ch);

std::u16string AnsiToWide(const char* text);
std::string WideToAnsi(const char16_t* text);
std::string WideToAnsi(const char16_t* units, size_t count);
