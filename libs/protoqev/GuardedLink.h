// The link object as the library hands it out: every call goes on to the
// inner link (and its simulation hooks) and no C++ exception comes back out.
// A call that throws answers as a failure: false, result -1000, element size
// -1, and the status word kStatusBadArg until the next call.
#pragma once

#include <functional>
#include <utility>

#include "EcuLink.h"
#include "EcuSim.h"

namespace protoqev {

// Holds the inner link and its hooks as two pointers, which may refer to the same object. Nearly
// every method forwards through call or run, which clear m_faulted first and set it if the inner
// call throws. GetStatus and LastError read that flag before anything else, and so can report a
// failure that the return value alone does not explain. A new method should forward the same way,
// with a failure value of exactly its return type.
class GuardedLink final : public ecu::EcuLink, public ecu::EcuSimulation {
public:
    // The failure answer of the two reprogramming calls, whose result is a number rather than a
    // bool.
    static constexpr int32_t kFailedResult = -1000;

    // `sim` may be null (a link without simulation hooks); `destroy` frees the inner objects.
    GuardedLink(ecu::EcuLink *link, ecu::EcuSimulation *sim, std::function<void()> destroy)
        : m_link(link), m_sim(sim), m_destroy(std::move(destroy))
    {}
    // A destructor is noexcept by default, so an exception leaving it would end the process; the
    // catch stops one thrown by the destroy function. The two raw pointers are not deleted here:
    // releasing them is entirely the task of m_destroy, which may be empty.
    ~GuardedLink() override
    {
        try {
            if (m_destroy)
                m_destroy();
        } catch (...) {
        }
    }

    // EcuLink
    int32_t GetComPort() override
    {
        // A throw answers 0 here, not kFailedResult, so the number alone does not show the
        // failure; GetStatus called straight afterwards does.
        return call(0, [&] { return m_link->GetComPort(); });
    }
    void SetComPort(int32_t p) override
    {
        run([&] { m_link->SetComPort(p); });
    }
    void SetLinkOption1(int32_t v) override
    {
        run([&] { m_link->SetLinkOption1(v); });
    }
    void SetLinkOption2(int32_t v) override
    {
        run([&] { m_link->SetLinkOption2(v); });
    }
    void SetLinkOption3(int32_t v) override
    {
        run([&] { m_link->SetLinkOption3(v); });
    }
    void Shutdown() override
    {
        // As with the other void methods, a failure leaves no trace in the call itself, only in
        // GetStatus and LastError until the next forwarded call.
        run([&] { m_link->Shutdown(); });
    }
    void SetAppTitle(const char *t) override
    {
        run([&] { m_link->SetAppTitle(t); });
    }
    void SetMessageText(const char *t, int32_t i) override
    {
        run([&] { m_link->SetMessageText(t, i); });
    }
    void SetNotifyWindow(ecu::NotifyTarget t) override
    {
        run([&] { m_link->SetNotifyWindow(t); });
    }
    void BeginReconnect() override
    {
        run([&] { m_link->BeginReconnect(); });
    }
    void EndReconnect() override
    {
        run([&] { m_link->EndReconnect(); });
    }
    void ResetLink() override
    {
        run([&] { m_link->ResetLink(); });
    }
    void SetReplyTimeout(int32_t ms) override
    {
        run([&] { m_link->SetReplyTimeout(ms); });
    }
    bool ReadIdentification(ecu::EcuIdentification *r) override
    {
        // If the inner call throws, the guard does not touch the output: the structure stays as
        // the inner link left it, so its contents count only after true. The same holds for the
        // buffers and lengths of the other reads.
        return call(false, [&] { return m_link->ReadIdentification(r); });
    }
    bool Connect() override
    {
        return call(false, [&] { return m_link->Connect(); });
    }
    void Disconnect() override
    {
        run([&] { m_link->Disconnect(); });
    }
    ECU_NODISCARD bool SendCommand(int32_t c, uint8_t *d, int32_t *rl, int32_t dl, int32_t cap) override
    {
        return call(false, [&] { return m_link->SendCommand(c, d, rl, dl, cap); });
    }
    bool ReadValue(uint32_t d, int32_t *v, int32_t cap) override
    {
        return call(false, [&] { return m_link->ReadValue(d, v, cap); });
    }
    bool ReadIndexedValue(uint32_t d, int32_t *v, int32_t cap, int32_t i) override
    {
        return call(false, [&] { return m_link->ReadIndexedValue(d, v, cap, i); });
    }
    bool ReadMatrixValue(uint32_t d, int32_t *v, int32_t r, int32_t c) override
    {
        return call(false, [&] { return m_link->ReadMatrixValue(d, v, r, c); });
    }
    bool ReadPacket(int32_t p, uint8_t *d, int32_t *len) override
    {
        return call(false, [&] { return m_link->ReadPacket(p, d, len); });
    }
    bool ReadValueByAddress(uint32_t d, int32_t a, int32_t *v) override
    {
        return call(false, [&] { return m_link->ReadValueByAddress(d, a, v); });
    }
    bool WriteArray(uint32_t d, const int32_t *v, int32_t n) override
    {
        return call(false, [&] { return m_link->WriteArray(d, v, n); });
    }
    bool WriteValue(uint32_t d, int32_t v) override
    {
        return call(false, [&] { return m_link->WriteValue(d, v); });
    }
    bool WriteIndexedValue(uint32_t d, int32_t i, int32_t v) override
    {
        return call(false, [&] { return m_link->WriteIndexedValue(d, i, v); });
    }
    bool WriteMatrixValue(uint32_t d, int32_t r, int32_t c, int32_t v) override
    {
        return call(false, [&] { return m_link->WriteMatrixValue(d, r, c, v); });
    }
    bool WriteRow(uint32_t d, const int32_t *v, int32_t n, int32_t r) override
    {
        return call(false, [&] { return m_link->WriteRow(d, v, n, r); });
    }
    bool WriteValueByAddress(uint32_t d, int32_t a, int32_t v) override
    {
        return call(false, [&] { return m_link->WriteValueByAddress(d, a, v); });
    }
    int8_t GetElementSize(uint32_t d, int32_t w) override
    {
        // R is deduced from this argument, so the cast keeps the result an int8_t; a plain -1
        // would make call return int.
        return call(int8_t(-1), [&] { return m_link->GetElementSize(d, w); });
    }
    bool ReadBootIdentification(ecu::BootIdentification *r) override
    {
        return call(false, [&] { return m_link->ReadBootIdentification(r); });
    }
    bool IsApplicationPresent() override
    {
        return call(false, [&] { return m_link->IsApplicationPresent(); });
    }
    bool IsConnected() override
    {
        // This query also goes through call and clears m_faulted. After a failed operation, read
        // GetStatus first, or the record of the exception is gone.
        return call(false, [&] { return m_link->IsConnected(); });
    }
    // Does not use call, which would clear the very flag being reported; it can therefore be asked
    // repeatedly with the same answer after a fault. If the inner GetStatus throws, the answer is
    // kStatusBadArg for this one time, and m_faulted stays false.
    int32_t GetStatus() override
    {
        if (m_faulted)
            return ecu::kStatusBadArg;
        try {
            return m_link->GetStatus();
        } catch (...) {
            return ecu::kStatusBadArg;
        }
    }
    bool IsWirelessDevicePresent() override
    {
        return call(false, [&] { return m_link->IsWirelessDevicePresent(); });
    }
    void ShowWirelessDeviceManager() override
    {
        run([&] { m_link->ShowWirelessDeviceManager(); });
    }
    int32_t ReprogramFromFile(const char *f, int32_t c, int32_t r1, int32_t r2) override
    {
        return call(kFailedResult, [&] { return m_link->ReprogramFromFile(f, c, r1, r2); });
    }
    int32_t ReprogramFromImage(const uint8_t *i, size_t n, int32_t c, int32_t r1, int32_t r2) override
    {
        return call(kFailedResult, [&] { return m_link->ReprogramFromImage(i, n, c, r1, r2); });
    }
    // Returns this guard and not m_sim, so that calls to the hooks are covered too. The null
    // result matters: the hook methods below use m_sim without testing it, so they may be called
    // only when this returned non-null.
    ecu::EcuSimulation *Simulation() override { return m_sim ? this : nullptr; }

    // EcuSimulation
    void SetTimeSource(ecu::SimNowFn f, void *ctx) override
    {
        run([&] { m_sim->SetTimeSource(f, ctx); });
    }
    int64_t SimTimeMs() override
    {
        // The cast makes R 64 bits wide. With a plain 0 the time would pass through an int, which
        // runs out after 2147483647 ms, about 24.8 days.
        return call(int64_t(0), [&] { return m_sim->SimTimeMs(); });
    }
    bool SetSwitch(const char *k, const char *v) override
    {
        // False can mean a refused switch or an exception; LastError tells them apart, because it
        // answers with its fixed text after an exception.
        return call(false, [&] { return m_sim->SetSwitch(k, v); });
    }
    bool LoadProfile(const char *p) override
    {
        return call(false, [&] { return m_sim->LoadProfile(p); });
    }
    const char *LastError() override
    {
        // The flag is tested before call is used, since call would reset it. After a fault the
        // inner link's own text is not consulted, as it may belong to an earlier failure. If
        // fetching that text throws, this call returns "" and the next one returns the fixed
        // message.
        if (m_faulted)
            return "internal error of the communication library";
        return call(static_cast<const char *>(""), [&] { return m_sim->LastError(); });
    }
    void ResetSimulation() override
    {
        run([&] { m_sim->ResetSimulation(); });
    }
    bool PeekValue(int32_t c, int32_t i, int32_t *v) override
    {
        return call(false, [&] { return m_sim->PeekValue(c, i, v); });
    }
    bool PokeValue(int32_t c, int32_t i, int32_t v) override
    {
        return call(false, [&] { return m_sim->PokeValue(c, i, v); });
    }
    void SetEngineMode(int32_t m) override
    {
        run([&] { m_sim->SetEngineMode(m); });
    }
    void SetThrottle(int32_t p) override
    {
        run([&] { m_sim->SetThrottle(p); });
    }
    void SetTemperatures(int32_t r, int32_t g) override
    {
        run([&] { m_sim->SetTemperatures(r, g); });
    }
    void RaiseFault(int32_t b, int32_t bit) override
    {
        run([&] { m_sim->RaiseFault(b, bit); });
    }
    int32_t CallCount() override
    {
        return call(0, [&] { return m_sim->CallCount(); });
    }
    void SetTakenObserver(ecu::SimTakenFn f, void *ctx) override
    {
        run([&] { m_sim->SetTakenObserver(f, ctx); });
    }

private:
    // Returns what f returns, converted to R, or the given failure value if f throws. Being
    // noexcept, it must catch everything itself: an exception that got past it would terminate the
    // program.
    template <class R, class F> R call(R failed, F &&f) noexcept
    {
        // Cleared before the call, so the flag describes only the latest forwarded call and a
        // success wipes out an earlier fault.
        m_faulted = false;
        try {
            return f();
        } catch (...) {
            m_faulted = true;
            return failed;
        }
    }
    // The counterpart of call for methods without a result: f's exception ends here and is
    // remembered only in m_faulted.
    template <class F> void run(F &&f) noexcept
    {
        m_faulted = false;
        try {
            f();
        } catch (...) {
            m_faulted = true;
        }
    }

    // Must stay valid until m_destroy has run, since the forwarding methods use it without a null
    // test.
    ecu::EcuLink *m_link;
    ecu::EcuSimulation *m_sim;
    std::function<void()> m_destroy;
    // True from a forwarded call that threw until the next one starts; GetStatus leaves it
    // unchanged.
    bool m_faulted = false;
};

}  // namespace protoqev
