// The marker codes the header walk and the structure check read: the byte
// after 0xFF that names a segment or stands alone.
#ifndef PIXDIM_JPEG_MARKERS_H_
#define PIXDIM_JPEG_MARKERS_H_

#include <cstdint>

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStuffedZero = 0x00;  // after 0xFF in entropy-coded data
constexpr uint8_t kTem = 0x01;          // stands alone, without a length
constexpr uint8_t kLastReserved = 0xBF;  // 0x02-0xBF
constexpr uint8_t kFirstFrameCode = 0xC0;
constexpr uint8_t kLastFrameCode = 0xCF;
constexpr uint8_t kHuffmanTables = 0xC4;
constexpr uint8_t kExtension = 0xC8;
constexpr uint8_t kArithmeticConditioning = 0xCC;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kRestartInterval = 0xDD;
constexpr uint8_t kHierarchical = 0xDE;
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kApp2 = 0xE2;
constexpr uint8_t kApp15 = 0xEF;

#endif  // PIXDIM_JPEG_MARKERS_H_
