// The enumerations of the map grid, in the order in which form files store them.
#pragma once

enum TGridStyle { gsNone, gsImage, gsThermography, gsSkin, gsTermographyRelative };
enum TGridRefType { rtNone, rtData, rtStrings };
enum TRefSortType { stNone, stAscent, stDescent };
enum TSkinColor { scRed, scGreen, scBlue };
enum ModifyMode { mmAbsolute, mmLinear, mmPercent };
