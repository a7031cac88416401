// The masks of the edition's feature codes that the program asks about
// (TPersonalisation::persCode(mask), IsPersFeatureEnabled). One mask may gate
// more than one thing; each use has its own name.
#pragma once

#include <cstdint>

namespace feature {

inline constexpr uint32_t kNoManuals = 0x100;                 // no manuals menu
inline constexpr uint32_t kTwoLambdaProbesOnModel56 = 0x100;  // model 56 connects with two probes
inline constexpr uint32_t kSerialNumberMenu = 0x200;
inline constexpr uint32_t kDiagnosisCodesMenu = 0x1000;
inline constexpr uint32_t kSoftwareChoice = 0x1000;          // the software menu's choice is stored
inline constexpr uint32_t kModelGateByParameter230 = 0x2000;  // models taken by parameter 230 or sub-customer 6
inline constexpr uint32_t kDiagnosisCaptionA = 0x4000;        // with kDiagnosisCaptionB: the other diagnosis caption
inline constexpr uint32_t kPressDiffPreset = 0x8000;          // blank ECUs take the pressure-difference preset
inline constexpr uint32_t kDiagnosisCaptionB = 0x20000;
inline constexpr uint32_t kBlankEcuSetup = 0x80000;           // ECUs without an application are set up
inline constexpr uint32_t kEditions = 0x800000;               // sub-customer editions
inline constexpr uint32_t kNoSplash = 0x4000000;              // the first show skips the splash

}  // namespace feature
