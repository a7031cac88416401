// The status bars of both configuration screens (the vehicle one and the
// liquid-injection one): the pieces they are built from, and what every live
// tick does to them. A screen keeps its own members and its own layout; the
// controls are named as on either screen and behave the same on both.
#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

class QComboBox;
class QLabel;
class QPixmap;
class QWidget;
class TNumericEdit;
class TQevLabel;
class TQevSerialData;
class TStreamDati;
struct TScreenState;
namespace ecu {
class EcuLink;
}
namespace qev {
class IDialogService;
}

namespace statusbar {

// ---- building

QLabel *Picture(QWidget *parent, const char *name, const QPixmap &pm, int left, int top);
QLabel *Text(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
             int height = 18);
// A live value with its caption `captionWidth` pixels to its left ("n.d."
// while the value is not available), right-aligned in `valueWidth`.
TQevLabel *LiveValue(QWidget *panel, const char *name, const char *caption, TQevSerialData *item,
                     const char *format, int captionWidth, int top, int valueWidth);
// A live value under its caption, both `width` wide from `left`: the caption
// of any length stays clear of the value.
TQevLabel *StackedLiveValue(QWidget *panel, const char *name, const char *caption, TQevSerialData *item,
                            const char *format, int left, int top, int width);

// A live temperature (system unit Celsius) or pressure (bar): shown in the
// user's unit by the conversion of the bound edits, the unit's text after
// the value. The screen's unit relabelling moves both to the user's unit.
void ShowInUserUnit(TQevLabel *label, bool temperature);

// The nine lights (petrol contributions, extra petrol injections, the filter
// of the extra injections, the enrichment filter), grey ones shown.
struct TLeds {
    QLabel *contribRed = nullptr;       // LedContributiBenzinaRosso
    QLabel *contribYellow = nullptr;    // LedContributiBenzinaGiallo
    QLabel *contribGrey = nullptr;      // LedContributiBenzinaGrigio
    QLabel *extraGreen = nullptr;       // LedExtraIniettateBenzinaVerde
    QLabel *extraGrey = nullptr;        // LedExtraIniettateBenzinaGrigio
    QLabel *filterExtraGreen = nullptr; // LedFiltroExtraIniettateVerde
    QLabel *filterExtraGrey = nullptr;  // LedFiltroExtraIniettateGrigio
    QLabel *enrichGreen = nullptr;      // LedFiltroArricchimentiVerde
    QLabel *enrichGrey = nullptr;       // LedFiltroArricchimentiGrigio
};
// `place` gives the top-left corner of light slot 0..3 (one slot for each
// of the four lights).
TLeds BuildLeds(QWidget *parent, const std::function<QPoint(int slot)> &place);
// The lights' hints in the user's language: `text` gives the screen's text
// of an id.
void TranslateLedHints(const TLeds &leds, const std::function<QString(int id)> &text);

// The tank gauge: the reserve bar and the four quarters beside it, hidden.
struct TTankPictures {
    QLabel *reserve = nullptr;
    std::array<QLabel *, 4> quarters{};  // ImageUnQuarto .. ImageQuattroQuarti
};
TTankPictures BuildTankGauge(QWidget *parent, int reserveLeft, int quartersLeft, int top);

// The OBD state badges (ok, no OBD, info, error; only "no OBD" shown).
struct TObdBadges {
    QLabel *ok = nullptr;
    QLabel *ko = nullptr;
    QLabel *info = nullptr;
    QLabel *error = nullptr;
};
TObdBadges BuildObdBadges(QWidget *parent, int left, int infoLeft, int top);

// The screens' members by their shared names.
template <class Screen>
void KeepLeds(Screen &s, const TLeds &l)
{
    s.LedContributiBenzinaRosso = l.contribRed;
    s.LedContributiBenzinaGiallo = l.contribYellow;
    s.LedContributiBenzinaGrigio = l.contribGrey;
    s.LedExtraIniettateBenzinaVerde = l.extraGreen;
    s.LedExtraIniettateBenzinaGrigio = l.extraGrey;
    s.LedFiltroExtraIniettateVerde = l.filterExtraGreen;
    s.LedFiltroExtraIniettateGrigio = l.filterExtraGrey;
    s.LedFiltroArricchimentiVerde = l.enrichGreen;
    s.LedFiltroArricchimentiGrigio = l.enrichGrey;
}
template <class Screen>
TLeds LedsOf(const Screen &s)
{
    return {s.LedContributiBenzinaRosso,      s.LedContributiBenzinaGiallo,    s.LedContributiBenzinaGrigio,
            s.LedExtraIniettateBenzinaVerde,  s.LedExtraIniettateBenzinaGrigio, s.LedFiltroExtraIniettateVerde,
            s.LedFiltroExtraIniettateGrigio,  s.LedFiltroArricchimentiVerde,   s.LedFiltroArricchimentiGrigio};
}
template <class Screen>
void KeepTank(Screen &s, const TTankPictures &t)
{
    s.ImageRiserva = t.reserve;
    s.ImageUnQuarto = t.quarters[0];
    s.ImageDueQuarti = t.quarters[1];
    s.ImageTreQuarti = t.quarters[2];
    s.ImageQuattroQuarti = t.quarters[3];
}
template <class Screen>
TTankPictures TankOf(const Screen &s)
{
    return {s.ImageRiserva, {s.ImageUnQuarto, s.ImageDueQuarti, s.ImageTreQuarti, s.ImageQuattroQuarti}};
}
template <class Screen>
void KeepObdBadges(Screen &s, const TObdBadges &b)
{
    s.ImageObdOk = b.ok;
    s.ImageObdKo = b.ko;
    s.ImageObdInfo = b.info;
    s.ImageObdError = b.error;
}
template <class Screen>
TObdBadges ObdBadgesOf(const Screen &s)
{
    return {s.ImageObdOk, s.ImageObdKo, s.ImageObdInfo, s.ImageObdError};
}

// ---- the live tick

// Shows or hides `w` (null: nothing) only when that changes it.
void SetShown(QWidget *w, bool shown);
// Sets the text of `l` (null: nothing) only when it differs.
void SetText(QLabel *l, const QString &text);
// The data module's link object while it is connected, else null.
ecu::EcuLink *ConnectedLink(TStreamDati &dm);
// The link's state on a screen, from its live tick (whose tick first asks
// the data module to KeepLinkUp, so a lost link comes back with the screen
// open): while it is down every live value (a label of a live-packet item)
// shows its fixed text, the not-available one, so no reading stays as if it
// were current, and a link lost behind the user's back (not offline) is told
// once; when it is up again they show the live values. `state` keeps what
// the screen shows.
void ShowLinkState(QWidget &screen, TStreamDati &dm, qev::IDialogService &dialogs, TScreenState &state, bool up);

// Lights of the filter zone and status bits; returns how many ECU-event
// markers the chart is to get (extra injections starting, the enrichment
// filter turning on). `lastFlags`/`lastEnrichment` are the previous tick's.
int ShowLights(const TLeds &leds, bool enabled, int zonaFiltro, int flags, int lastFlags, int lastEnrichment,
               bool filterExtraInjections);
// A tick's lights on a screen: reads the status bits, keeps them and the
// enrichment bit for the next tick and asks the screen for the markers.
template <class Screen>
void TickLights(Screen &s, bool enabled, int flags, bool filterExtraInjections)
{
    s.State.LiveFlagStatus1 = flags;
    const int markers = ShowLights(LedsOf(s), enabled, s.State.LiveZonaFiltro, flags, s.State.LastStatusFlags,
                                   s.State.PrevEnrichmentFilter, filterExtraInjections);
    s.State.LastStatusFlags = flags;
    s.State.PrevEnrichmentFilter = uint8_t(s.State.LiveZonaFiltro & 0x01);
    for (int i = 0; i < markers; ++i)
        s.NotifyScopeEcuEvent();
}
// The live values a tick keeps in the screen's snapshot, read after the data
// module's refresh: rpm, the lambda voltages, the filter-zone bits, the level
// and the gas and manifold pressures. The pressures keep their fraction of a
// bar: the map markers stand inside their cell by it.
void TakeLiveSnapshot(TStreamDati &dm, TScreenState &state);
// The lambda captions' colour: green on the probe's good side.
void ColourLambdaCaptions(TStreamDati &dm, TQevLabel *lambda1, TQevLabel *lambda2, double volts1, double volts2,
                          int flags);
// Cut-off and the fuel in use.
void ShowFuel(QLabel *cutoff, QLabel *gas, QLabel *petrol, int flags);
void ShowTankGauge(TStreamDati &dm, const TTankPictures &tank, int flags, uint32_t level);
// The gas pressure sensor's name in the interface colour; `text` gives a
// translated text by id.
void ShowPressureSensorName(TStreamDati &dm, QLabel *label, uint32_t interfaceColour,
                            const std::function<QString(int textId)> &text);
// The fault icon: any diagnosis byte set.
void ShowFaultIcon(TStreamDati &dm, QLabel *icon);
// Flex fuel: parameter 183 read from the ECU; a failed read, or an ECU
// without it, shows `notAvailable`, never 0.
void ShowFlexFuel(TStreamDati &dm, ecu::EcuLink *link, QLabel *label, const QString &notAvailable);

// Status packet 8 into `data` (bytes 11..14 0xFF, the rest 0 where nothing
// came), read with `capacity` bytes; the length that came (0: none).
int32_t ReadObdPacket(ecu::EcuLink *link, std::span<uint8_t> data, size_t capacity);
// The OBD badges from byte 10 for an ECU that reports them; otherwise only
// "no OBD" (none for model 93, which hides `statusCaption` too). Returns
// whether the OBD connection type is to be shown.
bool ShowObdBadges(const TObdBadges &badges, QLabel *statusCaption, bool reported, int model, uint8_t byte10,
                   bool blinkTick);
// The open-loop caption from byte 2.
void ShowOpenLoop(QLabel *openLoop, uint8_t byte2);
// A correction (or a voltage) of the packet: its text when bit `bit` of
// byte `availability` is set, else `notAvailable`.
struct TObdValue {
    QLabel *label;
    size_t availability, value;
    uint8_t bit;
    bool voltage;
};
void ShowObdValues(std::span<const TObdValue> values, std::span<const uint8_t> packet, const QString &notAvailable);
// The second bank (bits 1..3 of byte 1): its labels and pictures shown, the
// first bank's label `gap` pixels right of its picture; else in the second
// bank's place.
struct TObdBank {
    QLabel *bank1, *picture, *bank2;
};
void ShowSecondBank(std::span<const TObdBank> banks, uint8_t byte1, int gap);
// The OBD connection type the ECU found, beside its caption (only for an ECU
// with the readout). A recognised type is latched and then asked again on
// every other call.
void ShowObdConnectionType(TStreamDati &dm, QLabel *caption, QLabel *result, const QComboBox *types, bool show);

// The lambda thresholds of a new probe kind, tried on every tick until the
// ECU takes them or `attempts` ticks have passed; then the edits show the
// image's values (their stale look cleared when taken). Whoever sets
// `pending` starts `ticks` at 0.
void ApplyPendingLambdaThresholds(TStreamDati &dm, bool &pending, int &ticks, int attempts,
                                  std::span<const std::pair<TNumericEdit *, int>> edits);

}  // namespace statusbar
