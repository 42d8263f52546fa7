#pragma once
// Whole-degree sine tables: 8.8 for general use, 16.16 for the transformed clip.
#include <cstdint>

class OSinTable {
 public:
  OSinTable();

  // The table every caller without one of its own may use.
  static const OSinTable& Shared();

  // 8.8 values; angles in whole degrees, any sign.
  int32_t Sin(int angle) const;
  int32_t Cos(int angle) const;
  const int32_t* Table() const { return table_; }

 private:
  int32_t table_[360];
};

// 16.16 constant table and its lookups.
extern const int32_t kSinTable16[360];
int32_t SinFixed16(int angle);
int32_t CosFixed16(int angle);
