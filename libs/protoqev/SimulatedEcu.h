// The link object of our communication library: it answers every call as a
// gas-injection ECU on the other end of the cable would, from its memory map,
// its engine model and its failure switches. Plain C++, no Qt: the shared
// library wraps it, and tests link it directly.
#pragma once

#include <filesystem>

#include <cstdint>
#include <string>

#include "CalibrationModel.h"
#include "EcuLink.h"
#include "EcuMemory.h"
#include "EcuSim.h"
#include "EngineModel.h"
#include "FailureSwitches.h"

namespace protoqev {

class SimulatedEcu final : public ecu::EcuLink, public ecu::EcuSimulation {
public:
    SimulatedEcu();
    ~SimulatedEcu() override = default;

    // Applies the profile named by QEV_SIM_PROFILE, when set; false when it is
    // set but unreadable or bad (LastError says why).
    bool applyEnvironmentProfile();
    // The switches of the file named by QEV_SIM_LIVE, applied again each
    // time it changes, at the next call: what a person does to the car and
    // the cable while the program runs (another car: `serial` and `fuel`).
    void applyLiveSwitches();

    // The configured memory of each model and fuel that a reset, and a switch
    // naming another model or fuel, start from (null: the built-in values
    // alone). It must outlive this object. Resets the simulation.
    void useConfiguredMemory(const ConfiguredMemory *configured);

    // EcuLink
    int32_t GetComPort() override { return m_port; }
    void SetComPort(int32_t port) override { m_port = port; }
    void SetLinkOption1(int32_t value) override { m_options[0] = value; }
    void SetLinkOption2(int32_t value) override { m_options[1] = value; }
    void SetLinkOption3(int32_t value) override { m_options[2] = value; }
    void Shutdown() override;
    void SetAppTitle(const char *utf8) override { m_title = utf8 ? utf8 : ""; }
    void SetMessageText(const char *utf8, int32_t index) override;
    void SetNotifyWindow(ecu::NotifyTarget target) override { m_notify = target; }
    void BeginReconnect() override { m_reconnecting = true; }
    void EndReconnect() override { m_reconnecting = false; }
    void ResetLink() override { m_status = ecu::kStatusOk; }
    void SetReplyTimeout(int32_t ms) override { m_replyTimeout = ms; }
    bool ReadIdentification(ecu::EcuIdentification *record) override;
    bool Connect() override;
    void Disconnect() override;
    ECU_NODISCARD bool SendCommand(int32_t command, uint8_t *data, int32_t *replyLength, int32_t dataLength,
                     int32_t capacity) override;
    bool ReadValue(uint32_t descriptor, int32_t *values, int32_t capacity) override;
    bool ReadIndexedValue(uint32_t descriptor, int32_t *values, int32_t capacity, int32_t index) override;
    bool ReadMatrixValue(uint32_t descriptor, int32_t *value, int32_t row, int32_t col) override;
    bool ReadPacket(int32_t packet, uint8_t *data, int32_t *length) override;
    bool ReadValueByAddress(uint32_t descriptor, int32_t address, int32_t *value) override;
    bool WriteArray(uint32_t descriptor, const int32_t *values, int32_t count) override;
    bool WriteValue(uint32_t descriptor, int32_t value) override;
    bool WriteIndexedValue(uint32_t descriptor, int32_t index, int32_t value) override;
    bool WriteMatrixValue(uint32_t descriptor, int32_t row, int32_t col, int32_t value) override;
    bool WriteRow(uint32_t descriptor, const int32_t *values, int32_t count, int32_t row) override;
    bool WriteValueByAddress(uint32_t descriptor, int32_t address, int32_t value) override;
    int8_t GetElementSize(uint32_t descriptor, int32_t which) override;
    bool ReadBootIdentification(ecu::BootIdentification *record) override;
    bool IsApplicationPresent() override;
    bool IsConnected() override;
    int32_t GetStatus() override { return m_status; }
    bool IsWirelessDevicePresent() override { return m_settings.wireless; }
    void ShowWirelessDeviceManager() override {}
    int32_t ReprogramFromFile(const char *fileName8bit, int32_t code, int32_t reserved1, int32_t reserved2) override;
    int32_t ReprogramFromImage(const uint8_t *image, size_t imageSize, int32_t code, int32_t reserved1,
                               int32_t reserved2) override;
    ecu::EcuSimulation *Simulation() override { return this; }

    // EcuSimulation
    void SetTimeSource(ecu::SimNowFn nowMs, void *ctx) override;
    int64_t SimTimeMs() override { return now(); }
    bool SetSwitch(const char *key, const char *value) override;
    bool LoadProfile(const char *path) override;
    const char *LastError() override { return m_error.c_str(); }
    void ResetSimulation() override;
    bool PeekValue(int32_t code, int32_t index, int32_t *value) override { return m_memory.get(code, index, value); }
    bool PokeValue(int32_t code, int32_t index, int32_t value) override { return m_memory.set(code, index, value); }
    void SetEngineMode(int32_t mode) override { m_engine.setMode(mode); }
    void SetThrottle(int32_t percent) override { m_engine.setThrottle(percent); }
    void SetTemperatures(int32_t reducerC, int32_t gasC) override { m_engine.setTemperatures(reducerC, gasC); }
    void RaiseFault(int32_t faultByte, int32_t bit) override;
    int32_t CallCount() override { return m_calls; }
    void SetTakenObserver(ecu::SimTakenFn onTaken, void *ctx) override
    {
        m_onTaken = onTaken;
        m_onTakenCtx = ctx;
    }

    // Texts and settings the program handed over (for tests).
    const std::string &messageText(int index) const;
    const std::string &appTitle() const { return m_title; }
    int32_t replyTimeout() const { return m_replyTimeout; }

private:
    enum class Access { Read, Write, Other };

    int64_t now();
    void update();
    // Opens a data call: false (with the status set) when it must fail.
    bool begin(const char *op, Access access);
    bool fail(int32_t status);
    bool done();
    // The code of a descriptor when this ECU has it; else sets status 4.
    const CodeLayout *lookup(uint32_t descriptor);
    bool storeChecked(uint32_t descriptor, int first, const int32_t *values, int count);
    int elementIndex(const CodeLayout &l, int row, int col) const;
    void afterWrite(int code);
    // Tells the observer what the ECU took.
    void taken(int32_t kind, int32_t code, int32_t argument);
    void loseLink();
    void linkUp();
    void linkDown();
    void post(uint32_t msg, intptr_t wParam, intptr_t lParam);
    void sendProgress(int percent);
    void restartEcu(int64_t downMs);
    void applySettingsToMemory();
    void applyAnotherCar();
    void syncInjectorFaults();
    EngineInputs engineInputs() const;
    double tickMs() const;
    bool runCommand(int32_t command, uint8_t *data, int32_t dataLength, std::vector<uint8_t> &reply);
    int32_t reprogram(const uint8_t *payload, size_t size);

    SimSettings m_settings;
    EcuMemory m_memory;
    const ConfiguredMemory *m_configured = nullptr;
    EngineModel m_engine;
    CalibrationModel m_calibration;
    ecu::SimNowFn m_nowFn = nullptr;
    void *m_nowCtx = nullptr;
    int64_t m_origin = 0;       // source time of simulated 0
    int64_t m_lastNow = 0;
    bool m_originSet = false;
    bool m_connected = false;
    bool m_reconnecting = false;
    bool m_applicationPresent = true;
    int64_t m_downUntil = 0;    // restart: no answer before this
    int64_t m_readyAt = 0;      // parameter 2 reads 172 from then on
    bool m_lost = false;        // the link dropped and has not come back
    int64_t m_lostAt = 0;
    bool m_calibrationDone = false;
    bool m_initialising = false;  // a factory-fresh ECU has been asked for initialisation
    bool m_offlineWrite = false;  // the call in progress is a write without a link
    int m_forcedFuel = -1;        // the manual fuel switch: -1 none, 0 petrol, 1 gas
    int32_t m_status = ecu::kStatusOk;
    int32_t m_calls = 0;
    int32_t m_opCalls = 0;      // calls of the lose_link_at operation
    int32_t m_port = 1;
    int32_t m_options[3] = {0, 0, 0};
    int32_t m_replyTimeout = 1200;
    std::string m_title;
    std::string m_texts[86];
    std::string m_error;
    std::filesystem::file_time_type m_liveStamp{};  // of the QEV_SIM_LIVE file last applied
    ecu::NotifyTarget m_notify;
    ecu::SimTakenFn m_onTaken = nullptr;
    void *m_onTakenCtx = nullptr;
};

}  // namespace protoqev
