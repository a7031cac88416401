// The binary interface between the program and its communication library.
//
// The library exports three plain C functions (see the bottom of this file);
// `_CreateClassInstance` hands out an `EcuLink`, the only way to the ECU.
// No Qt or standard-library type crosses this boundary: every buffer passed in
// carries its capacity, and the library never writes past it.
//
// Status word (GetStatus, read after each data call):
//   0                       success
//   exactly kStatusAbsent   this ECU lacks the item (not an error)
//   anything else           a communication error
#pragma once

#include <cstddef>
#include <cstdint>

// A result its caller must use. GCC 12 does not check [[nodiscard]] on a
// call through a virtual function; its own attribute does (and is not
// silenced by a cast to void: a result ignored on purpose is assigned to
// std::ignore, with a comment saying why).
#if defined(__GNUC__) && !defined(__clang__)
#define ECU_NODISCARD [[nodiscard]] __attribute__((warn_unused_result))
#else
#define ECU_NODISCARD [[nodiscard]]
#endif

#if defined(_WIN32)
#define ECU_EXPORT extern "C" __declspec(dllexport)
#define ECU_CALL __cdecl
#else
#define ECU_EXPORT extern "C" __attribute__((visibility("default")))
#define ECU_CALL
#endif

namespace ecu {

constexpr int32_t kStatusOk = 0;
constexpr int32_t kStatusAbsent = 4;   // bit 2 alone
constexpr int32_t kStatusTimeout = 1;  // no reply
constexpr int32_t kStatusRefused = 2;  // the ECU refused the request
constexpr int32_t kStatusRange = 8;    // value does not fit the item
constexpr int32_t kStatusBadArg = 16;  // malformed descriptor / buffer

inline bool isAbsent(int32_t status) { return status == kStatusAbsent; }
inline bool isError(int32_t status) { return status != kStatusOk && status != kStatusAbsent; }

// DataDescriptor bits.
constexpr uint32_t kDescCodeMask = 0xFFu;
constexpr uint32_t kDescArray = 0x100u;
constexpr uint32_t kDescWord = 0x200u;
constexpr uint32_t kDescSigned = 0x400u;
constexpr uint32_t kDescPacket = 0x800u;
constexpr uint32_t kDescCountShift = 12;
constexpr uint32_t kDescCountMask = 0xFFu << kDescCountShift;
constexpr uint32_t kDescExtended = 0x10000000u;

inline int descCode(uint32_t d) { return int(d & kDescCodeMask) + ((d & kDescExtended) ? 255 : 0); }
inline int descCount(uint32_t d) { return int((d & kDescCountMask) >> kDescCountShift); }
inline int descWidth(uint32_t d) { return (d & kDescWord) ? 2 : 1; }
inline bool descSigned(uint32_t d) { return (d & kDescSigned) != 0; }

// Window-message numbers the library delivers to its notification target.
constexpr uint32_t kMsgMainNotify = 0x8190;        // LParam 0 link lost, 1 link up
constexpr uint32_t kMsgTransferProgress = 0x8191;  // WParam percent, LParam relative step

// Identification record filled by ReadIdentification.
struct EcuIdentification {
    uint8_t customerCode = 0;
    uint8_t modelCode = 0;
    uint8_t firmwareMinor = 0;
    uint8_t firmwareMajor = 0;
    uint8_t secondModelCode = 0;
    uint8_t reserved[3] = {0, 0, 0};
    int32_t subCustomerCode = 0;
};
static_assert(sizeof(EcuIdentification) == 12, "identification record layout");

// Boot identification: answered also by an ECU that holds no application.
// Byte 0 of bootWord: customer code; byte 1: model code (3 = the model code is
// the low byte of bootExtWord).
struct BootIdentification {
    uint32_t bootWord = 0;
    uint16_t bootExtWord = 0;
    uint8_t reserved[2] = {0, 0};
};
static_assert(sizeof(BootIdentification) == 8, "boot identification layout");

// Where the library posts (queued) or sends (direct) its window messages.
// A null window means "no target".
using MessageProc = void (*)(void *window, uint32_t msg, intptr_t wParam, intptr_t lParam);
struct NotifyTarget {
    void *window = nullptr;
    MessageProc post = nullptr;
    MessageProc send = nullptr;
};

// Library version record of _GetDLLVersion.
struct DllVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
};

class EcuSimulation;  // test hooks of a simulating library (EcuSim.h)

// The link object. Every call answers on the calling thread.
class EcuLink {
public:
    virtual int32_t GetComPort() = 0;
    virtual void SetComPort(int32_t port) = 0;
    virtual void SetLinkOption1(int32_t value) = 0;
    virtual void SetLinkOption2(int32_t value) = 0;
    virtual void SetLinkOption3(int32_t value) = 0;
    virtual void Shutdown() = 0;
    virtual void SetAppTitle(const char *utf8) = 0;
    virtual void SetMessageText(const char *utf8, int32_t index) = 0;
    virtual void SetNotifyWindow(NotifyTarget target) = 0;
    virtual void BeginReconnect() = 0;
    virtual void EndReconnect() = 0;
    virtual void ResetLink() = 0;
    virtual void SetReplyTimeout(int32_t ms) = 0;
    virtual bool ReadIdentification(EcuIdentification *record) = 0;
    virtual bool Connect() = 0;
    virtual void Disconnect() = 0;
    // data: in the request bytes (dataLength of them), out the reply.
    // replyLength: in the expected reply bytes, out the received count.
    // capacity: the size of data; nothing is written past it.
    // True = the ECU took the command.
    ECU_NODISCARD virtual bool SendCommand(int32_t command, uint8_t *data, int32_t *replyLength, int32_t dataLength,
                             int32_t capacity) = 0;

    // Reads; `capacity` counts the 32-bit values the buffer holds.
    virtual bool ReadValue(uint32_t descriptor, int32_t *values, int32_t capacity) = 0;
    virtual bool ReadIndexedValue(uint32_t descriptor, int32_t *values, int32_t capacity, int32_t index) = 0;
    virtual bool ReadMatrixValue(uint32_t descriptor, int32_t *value, int32_t row, int32_t col) = 0;
    // length: in the capacity of data in bytes, out the bytes received.
    virtual bool ReadPacket(int32_t packet, uint8_t *data, int32_t *length) = 0;
    virtual bool ReadValueByAddress(uint32_t descriptor, int32_t address, int32_t *value) = 0;

    // Writes; true = the ECU stored the value. `count` is the number of values.
    ECU_NODISCARD virtual bool WriteArray(uint32_t descriptor, const int32_t *values, int32_t count) = 0;
    ECU_NODISCARD virtual bool WriteValue(uint32_t descriptor, int32_t value) = 0;
    ECU_NODISCARD virtual bool WriteIndexedValue(uint32_t descriptor, int32_t index, int32_t value) = 0;
    ECU_NODISCARD virtual bool WriteMatrixValue(uint32_t descriptor, int32_t row, int32_t col, int32_t value) = 0;
    ECU_NODISCARD virtual bool WriteRow(uint32_t descriptor, const int32_t *values, int32_t count, int32_t row) = 0;
    ECU_NODISCARD virtual bool WriteValueByAddress(uint32_t descriptor, int32_t address, int32_t value) = 0;

    // Below 0: skip the item; 1: bytes; otherwise 16-bit words.
    virtual int8_t GetElementSize(uint32_t descriptor, int32_t which) = 0;
    virtual bool ReadBootIdentification(BootIdentification *record) = 0;
    virtual bool IsApplicationPresent() = 0;
    virtual bool IsConnected() = 0;
    virtual int32_t GetStatus() = 0;
    virtual bool IsWirelessDevicePresent() = 0;
    virtual void ShowWirelessDeviceManager() = 0;
    // Results: 0 success; 1, 2, -1 .. -5 and -1000 or lower are failures.
    virtual int32_t ReprogramFromFile(const char *fileName8bit, int32_t code, int32_t reserved1,
                                      int32_t reserved2) = 0;
    // image: a 32-bit little-endian payload length, then the payload; imageSize
    // is the size of the whole buffer.
    virtual int32_t ReprogramFromImage(const uint8_t *image, size_t imageSize, int32_t code, int32_t reserved1,
                                       int32_t reserved2) = 0;

    // Test hooks of a simulating library; null for a library that drives hardware.
    virtual EcuSimulation *Simulation() = 0;

protected:
    virtual ~EcuLink() = default;  // destroyed only through _DestroyClassInstance
};

}  // namespace ecu

// Library exports.
using CreateClassInstanceFn = ecu::EcuLink *(ECU_CALL *)();
using DestroyClassInstanceFn = void(ECU_CALL *)(ecu::EcuLink *);
using GetDllVersionFn = bool(ECU_CALL *)(ecu::DllVersion *);
