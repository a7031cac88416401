/*
 * Builds the lights, gauge pictures, badges and live labels of a status bar, and refreshes them
 * from ECU flags, packets and the stored parameters. The builders create child widgets and return
 * them in plain structs, which the refresh functions take back on later calls. Most refreshes go
 * through SetShown and SetText, which touch a widget only on a change. What must survive between
 * calls, such as the previous flags, the link state and the pending lambda write, is held by the
 * caller or the data module, except for the info badge's blink phase, which is read from the badge
 * itself.
 */
#include "StatusBarKit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <algorithm>

#include "ChildLabel.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "LiveTickRules.h"
#include "NumericEdit.h"
#include "PageKit.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevLabel.h"
#include "QevPacketData.h"
#include "ScreenState.h"
#include "StatusPictures.h"
#include "iodata.h"

namespace statusbar {

using namespace livetick;

// Compares with isHidden, the widget's own state, and not isVisible, which is also false when only
// a parent is hidden and would make a widget on a hidden page be set again at each call. Null is
// skipped.
void SetShown(QWidget *w, bool shown)
{
    if (w && w->isHidden() == shown)
        w->setVisible(shown);
}

void SetText(QLabel *l, const QString &text)
{
    if (l && l->text() != text)
        l->setText(text);
}

// Null when there is no connection, no link, or a link that is not connected, so callers need a
// single test. The link stays the connection's; do not keep the pointer beyond the call.
ecu::EcuLink *ConnectedLink(TStreamDati &dm)
{
    TQevConnection *c = dm.QevConnection();
    ecu::EcuLink *link = c ? c->Link() : nullptr;
    return link && link->IsConnected() ? link : nullptr;
}

void ShowLinkState(QWidget &screen, TStreamDati &dm, qev::IDialogService &dialogs, TScreenState &state, bool up)
{
    // Acts on a change only: with LinkDownShown false, a call with `up` true returns here, and the
    // first call with `up` false goes on.
    if (up == !state.LinkDownShown)
        return;
    // Stored first, so that a further call with the same `up`, even one made while the loss is
    // being told, returns above.
    state.LinkDownShown = !up;
    // Only labels bound to packet data are forced to their fixed text; those showing other values
    // keep them while the link is down.
    for (TQevLabel *l : screen.findChildren<TQevLabel *>())
        if (TQevSerialData::IsPacketData(l->Value()))
            l->SetForceFixedText(!up);
    // A tell as any other of the lost link, asked by no gesture: nothing
    // when a write that found the link gone has just told it, and what is
    // told after it within the quiet period, a gesture's held write aside,
    // says nothing more.
    if (!up && dm.LinkLost())
        dm.TellLinkLost(dialogs, screen.windowTitle(), false);
}

namespace {

// The look shared by both kinds of live label. The callers place it, caption it and bind the item
// as their last step; the panel owns the label as its Qt parent.
TQevLabel *newLiveValue(QWidget *panel, const char *name, TQevSerialData *item, const char *format)
{
    auto *l = new TQevLabel(panel);
    l->setObjectName(QString::fromLatin1(name));
    l->SetStyle(lsLabeledValue);
    l->SetFixedText(QStringLiteral("n.d."));
    l->SetDataFormat(QString::fromLatin1(format));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

// ---- building -------------------------------------------------------------------

QLabel *Picture(QWidget *parent, const char *name, const QPixmap &pm, int left, int top)
{
    // Owned by `parent`. The label takes the pixmap's size, so a picture drawn at another size
    // needs no change here.
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(pm);
    l->setGeometry(left, top, pm.width(), pm.height());
    return l;
}

QLabel *Text(QWidget *parent, const char *name, const QString &caption, int left, int top, int width, int height)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(left, top, width, height);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

TQevLabel *LiveValue(QWidget *panel, const char *name, const char *caption, TQevSerialData *item,
                     const char *format, int captionWidth, int top, int valueWidth)
{
    TQevLabel *l = newLiveValue(panel, name, item, format);
    // The caption width also sets where the value starts: a width of 80 puts the value at x = 86.
    l->SetBounds(6 + captionWidth, top, valueWidth, 18);
    if (TChildLabel *c = l->ChildLabel()) {
        c->SetLabelSpacing(captionWidth);
        c->SetCaption(QString::fromUtf8(caption));
    }
    l->SetValue(item);
    return l;
}

TQevLabel *StackedLiveValue(QWidget *panel, const char *name, const char *caption, TQevSerialData *item,
                            const char *format, int left, int top, int width)
{
    constexpr int captionHeight = 18, gap = 2;
    TQevLabel *l = newLiveValue(panel, name, item, format);
    // `top` is the top of the caption, not of the value: with top 4 the value starts at 24 and
    // ends at 42, so a stacked pair takes 38 pixels.
    l->SetBounds(left, top + captionHeight + gap, width, 18);
    if (TChildLabel *c = l->ChildLabel()) {
        c->SetLabelPosition(lpAbove);
        c->SetLabelSpacing(gap);
        c->SetCaption(QString::fromUtf8(caption));
    }
    l->SetValue(item);
    return l;
}

void ShowInUserUnit(TQevLabel *label, bool temperature)
{
    if (!label)
        return;
    // One unit serves as both system and user unit, and the unit text below is chosen by the same
    // flag; a further unit has to be added in both places.
    const TEnumMeasureUnit system = temperature ? muCelsius : muBar;
    label->SetMeasureUnitEnable(true);
    label->SetMeasureUnitSystem(system);
    label->SetMeasureUnitUser(system);
    label->SetUnitLabel(temperature ? QStringLiteral("\u00B0C") : QStringLiteral("bar"));
    label->SetUseUnitLabel(true);
}

namespace {

// The lights as designed: colour, slot, shown at the start, hint and the
// hint's text id.
struct TLedDesign {
    // A pointer to the TLeds member, so that this one table can both fill the struct in BuildLeds
    // and find the label again in TranslateLedHints.
    QLabel *TLeds::*member;
    const char *name;
    uint32_t colour;
    // Lights with the same slot lie on top of each other, so at most one of them should be shown
    // at a time.
    int slot;
    // True for the grey light of each slot alone, so that each place starts with exactly one
    // light.
    bool shown;
    // Shown until TranslateLedHints replaces it with the text of `hintId`.
    const char *hint;
    int hintId;
};
constexpr TLedDesign kLedDesigns[] = {
    {&TLeds::contribRed, "LedContributiBenzinaRosso", 0x261FE1, 0, false, "Contributi benzina", 953},
    {&TLeds::contribYellow, "LedContributiBenzinaGiallo", 0x00D7FF, 0, false, "Contributi benzina", 953},
    {&TLeds::contribGrey, "LedContributiBenzinaGrigio", 0xA0A0A0, 0, true, "Contributi benzina", 953},
    {&TLeds::extraGreen, "LedExtraIniettateBenzinaVerde", 0x00B000, 1, false, "Extra-iniettate benzina", 950},
    {&TLeds::extraGrey, "LedExtraIniettateBenzinaGrigio", 0xA0A0A0, 1, true, "Extra-iniettate benzina", 950},
    {&TLeds::filterExtraGreen, "LedFiltroExtraIniettateVerde", 0x00B000, 2, false, "Filtro extra-iniettate", 951},
    {&TLeds::filterExtraGrey, "LedFiltroExtraIniettateGrigio", 0xA0A0A0, 2, true, "Filtro extra-iniettate", 951},
    {&TLeds::enrichGreen, "LedFiltroArricchimentiVerde", 0x00B000, 3, false, "Filtro arricchimenti", 952},
    {&TLeds::enrichGrey, "LedFiltroArricchimentiGrigio", 0xA0A0A0, 3, true, "Filtro arricchimenti", 952},
};

}  // namespace

TLeds BuildLeds(QWidget *parent, const std::function<QPoint(int slot)> &place)
{
    TLeds leds;
    for (const TLedDesign &d : kLedDesigns) {
        // Asked once per light, not once per slot: `place` gets slot 0 three times and must answer
        // the same point each time.
        const QPoint at = place(d.slot);
        QLabel *l = Picture(parent, d.name, statuspictures::led(pagekit::colour(d.colour)), at.x(), at.y());
        l->setToolTip(QString::fromUtf8(d.hint));
        l->setVisible(d.shown);
        leds.*d.member = l;
    }
    return leds;
}

void TranslateLedHints(const TLeds &leds, const std::function<QString(int id)> &text)
{
    // Lights that were not built are null and skipped.
    for (const TLedDesign &d : kLedDesigns)
        if (QLabel *l = leds.*d.member)
            l->setToolTip(text(d.hintId));
}

// The five pictures start hidden; ShowTankGauge decides which appear.
TTankPictures BuildTankGauge(QWidget *parent, int reserveLeft, int quartersLeft, int top)
{
    TTankPictures t;
    t.reserve = Picture(parent, "ImageRiserva", statuspictures::gauge(pagekit::colour(0x261FE1)), reserveLeft, top);
    t.reserve->hide();
    const char *names[] = {"ImageUnQuarto", "ImageDueQuarti", "ImageTreQuarti", "ImageQuattroQuarti"};
    for (size_t k = 0; k < 4; ++k) {
        // Quarters stand 16 pixels apart: from quartersLeft 100 they start at 100, 116, 132 and
        // 148.
        t.quarters[k] = Picture(parent, names[k], statuspictures::gauge(pagekit::colour(0x00A000)),
                                quartersLeft + int(k) * 16, top);
        t.quarters[k]->hide();
    }
    return t;
}

TObdBadges BuildObdBadges(QWidget *parent, int left, int infoLeft, int top)
{
    // The ok, ko and error badges share one place and the info badge has its own. Only ko starts
    // shown, which is the state ShowObdBadges gives when nothing is reported, model 93 aside.
    const QColor red = pagekit::colour(0x261FE1);
    TObdBadges b;
    b.ok = Picture(parent, "ImageObdOk", statuspictures::badge(pagekit::colour(0x008000), QStringLiteral("\u2713")),
                   left, top);
    b.ko = Picture(parent, "ImageObdKo", statuspictures::badge(red, QStringLiteral("\u2715")), left, top);
    b.info = Picture(parent, "ImageObdInfo",
                     statuspictures::badge(pagekit::colour(0x00A5FF), QStringLiteral("i")), infoLeft, top);
    b.error = Picture(parent, "ImageObdError", statuspictures::badge(red, QStringLiteral("!")), left, top);
    for (QLabel *l : {b.ok, b.info, b.error})
        l->hide();
    return b;
}

// ---- the live tick ---------------------------------------------------------------

int ShowLights(const TLeds &l, bool enabled, int zonaFiltro, int flags, int lastFlags, int lastEnrichment,
               bool filterExtraInjections)
{
    // Counts the starts seen in this call, 0 to 2. With `enabled` set, flags going from 0 to 1
    // while the enrichment bit also goes from 0 to 1 gives 2. The caller keeps the previous values
    // and passes them in; with `enabled` false no light changes and the result is 0.
    int markers = 0;
    // Petrol contributions.
    if (enabled) {
        const TPetrolLed led = PetrolContributionLed(zonaFiltro);
        SetShown(l.contribRed, led == TPetrolLed::Red);
        SetShown(l.contribYellow, led == TPetrolLed::Yellow);
        SetShown(l.contribGrey, led == TPetrolLed::Grey);
    }
    // Extra petrol injections: a marker when they start.
    if (((flags ^ lastFlags) & 0x01) && enabled) {
        // Reached only when bit 0 changed, so an ongoing injection adds no further marker.
        if (flags & 0x01) {
            SetShown(l.extraGreen, true);
            SetShown(l.extraGrey, false);
            ++markers;
            // The filter light turns green only if the filter is on at the moment the injections
            // start; their end greys it in either case.
            if (filterExtraInjections) {
                SetShown(l.filterExtraGreen, true);
                SetShown(l.filterExtraGrey, false);
            }
        } else {
            SetShown(l.extraGrey, true);
            SetShown(l.filterExtraGrey, true);
            SetShown(l.extraGreen, false);
            SetShown(l.filterExtraGreen, false);
        }
    }
    // Enrichment filter: a marker when it turns on.
    const bool enrichment = zonaFiltro & 0x01;
    if (enabled) {
        // Unlike the extra-injection lights, these are set on each enabled call; only the marker
        // depends on the previous value.
        SetShown(l.enrichGreen, enrichment);
        SetShown(l.enrichGrey, !enrichment);
        if (enrichment && !(lastEnrichment & 0x01))
            ++markers;
    }
    return markers;
}

// Copies the live values into the state in one go, so that whatever reads the state afterwards
// works with the same set.
void TakeLiveSnapshot(TStreamDati &dm, TScreenState &state)
{
    // Clamped before the cast: -1 would otherwise become 4294967295. The filter zone below stays
    // signed and is not clamped.
    state.LiveRpm = uint32_t(std::max(0, dm.Giri->GetRoundedUserValue()));
    state.LiveLambda1 = dm.ValoreLambda->GetUserValue();
    state.LiveLambda2 = dm.ValoreLambda2->GetUserValue();
    state.LiveZonaFiltro = dm.ZonaFiltro->GetRoundedUserValue();
    state.LiveLevel = uint32_t(std::max(0, dm.Livello->GetRoundedUserValue()));
    state.LivePressure = dm.ValorePressione->GetUserValue();
    state.LiveManifoldPressure = dm.ValorePressioneColl->GetUserValue();
}

void ColourLambdaCaptions(TStreamDati &dm, TQevLabel *lambda1, TQevLabel *lambda2, double volts1, double volts2,
                          int flags)
{
    // When false, the probe queries below are not made and LambdaCaption gets false and 0 in their
    // place.
    const bool kinds = dm.LambdaKindsPresent();
    const double reference = dm.GetParamValue(5);
    const bool above = dm.GetLambdaTypeBit0();
    const struct {
        TQevLabel *label;
        int probe;
        double volts;
        int statusBit;
    } probes[] = {{lambda1, 1, volts1, 0x20}, {lambda2, 2, volts2, 0x40}};
    for (const auto &p : probes) {
        // A missing label, or one without a caption, drops that probe only.
        TChildLabel *caption = p.label ? p.label->ChildLabel() : nullptr;
        if (!caption)
            continue;
        const TLambdaCaption c =
            LambdaCaption(kinds, kinds && dm.HasLambdaProbe(p.probe), kinds ? dm.GetLambdaProbeType(p.probe) : 0,
                          p.volts, reference, above, (flags & p.statusBit) != 0);
        QPalette pal = caption->palette();
        // The palette is set only when the colour differs, which spares a repaint at each tick.
        // The second test covers a first pass where the window colour happens to match already but
        // the caption does not yet fill its background.
        if (pal.color(QPalette::Window) != pagekit::colour(c.colour) || !caption->autoFillBackground()) {
            // The caption paints its own background in the probe's colour,
            // the text readable on it: white on green or red.
            caption->setAttribute(Qt::WA_TranslucentBackground, false);
            caption->setAttribute(Qt::WA_NoSystemBackground, false);
            caption->setAutoFillBackground(true);
            pal.setColor(QPalette::Window, pagekit::colour(c.colour));
            pal.setColor(QPalette::WindowText, c.colour == kColourAbsent ? Qt::black : Qt::white);
            caption->setPalette(pal);
        }
        if (caption->isEnabled() != c.enabled)
            caption->setEnabled(c.enabled);
    }
}

// Bit 0x10 picks gas or petrol, so exactly one of the two is shown, while bit 0x04 shows the
// cut-off independently: flags 0x14 show cut-off and gas.
void ShowFuel(QLabel *cutoff, QLabel *gas, QLabel *petrol, int flags)
{
    SetShown(cutoff, flags & 0x04);
    SetShown(gas, flags & 0x10);
    SetShown(petrol, !(flags & 0x10));
}

void ShowTankGauge(TStreamDati &dm, const TTankPictures &tank, int flags, uint32_t level)
{
    // Read from the data module at each call, so a threshold changed on the sensor page counts
    // from the next refresh on.
    std::array<uint32_t, 4> thresholds{};
    for (int k = 0; k < 4; ++k)
        thresholds[size_t(k)] = uint32_t(dm.GetLevelThreshold(k));
    const TTankGauge g = TankGauge(flags, level, thresholds, dm.IsLevelSensorInverted());
    for (size_t k = 0; k < 4; ++k)
        SetShown(tank.quarters[k], g.quarters[k]);
    SetShown(tank.reserve, g.reserve);
}

void ShowPressureSensorName(TStreamDati &dm, QLabel *label, uint32_t interfaceColour,
                            const std::function<QString(int textId)> &text)
{
    if (!label)
        return;
    const TPersonalisation &pers = dm.Personalisation();
    // The name is worked out from calibration words 4 and 5, so a change of either can change it.
    const TSensorName name = PressureSensorName(dm.GetSensorCalibration(4), dm.GetSensorCalibration(5),
                                                pers.IsPersFeatureEnabled(pers.GetPersCodeMask1000()));
    // A text id of 0 or more is looked up through `text`; a negative one means that the name
    // itself is to be shown.
    SetText(label, name.textId >= 0 ? text(name.textId) : name.text);
    QPalette pal = label->palette();
    if (pal.color(QPalette::WindowText) != pagekit::colour(interfaceColour)) {
        pal.setColor(QPalette::WindowText, pagekit::colour(interfaceColour));
        label->setPalette(pal);
    }
}

void ShowFaultIcon(TStreamDati &dm, QLabel *icon)
{
    bool fault = false;
    // Stops at the first non-zero byte; one fault among the five entries is enough for the icon.
    for (int i = 0; i < 5 && !fault; ++i)
        fault = dm.GetDiagnosisByte(i, 1) != 0;
    SetShown(icon, fault);
}

// Asks the ECU itself at each call. Without a link, or when the read or its status fails, the
// label falls back to `notAvailable` and does not keep an old figure.
void ShowFlexFuel(TStreamDati &dm, ecu::EcuLink *link, QLabel *label, const QString &notAvailable)
{
    QString text = notAvailable;
    if (link) {
        const uint32_t code = uint32_t(dm.Personalisation().paramCodes().ParamCodeTable[183]);
        int32_t value = 0;
        // Only the low byte counts, taken as signed: 0xFB shows as -5.
        if (link->ReadValue(code | ecu::kDescSigned, &value, 1) && link->GetStatus() == ecu::kStatusOk)
            text = QString::number(int(int8_t(value & 0xFF)));
    }
    SetText(label, text);
}

// Fills `data` with defaults, then lays the received bytes over them, and returns how many came; 0
// stands for no link or a failed read. A reply of 10 bytes leaves byte 10 at 0 and bytes 11 to 14
// at 0xFF.
int32_t ReadObdPacket(ecu::EcuLink *link, std::span<uint8_t> data, size_t capacity)
{
    std::fill(data.begin(), data.end(), uint8_t(0));
    for (size_t i = 11; i <= 14 && i < data.size(); ++i)
        data[i] = 0xFF;
    if (!link)
        return 0;
    std::array<uint8_t, 64> reply{};
    // `capacity` may exceed the size of `data`: with capacity 80 and 20 bytes of data, up to 64
    // are asked for and at most 20 copied.
    capacity = std::min(capacity, reply.size());
    // Goes in as the room in the buffer and comes back as the length received.
    int32_t length = int32_t(capacity);
    const bool ok = link->ReadPacket(8, reply.data(), &length) && link->GetStatus() == ecu::kStatusOk;
    // Only the bytes that came: a short reply leaves the rest unavailable.
    const int32_t got = ok ? std::clamp<int32_t>(length, 0, int32_t(std::min(capacity, data.size()))) : 0;
    std::copy_n(reply.begin(), got, data.begin());
    return got;
}

bool ShowObdBadges(const TObdBadges &b, QLabel *statusCaption, bool reported, int model, uint8_t byte10,
                   bool blinkTick)
{
    if (reported) {
        // The info badge's present visibility is the blink's memory, so it has to be read before
        // SetShown changes it below.
        const TObdIcons icons = ObdIcons(byte10, b.info && !b.info->isHidden(), blinkTick);
        SetShown(b.error, icons.error);
        SetShown(b.info, icons.info);
        SetShown(b.ok, icons.ok);
        SetShown(b.ko, icons.ko);
        return true;
    }
    // No OBD state is known: only the "no OBD" icon stays (none at all for
    // model 93).
    SetShown(b.ko, model != 93);
    // The caption is only ever hidden here; showing it again is left to the caller.
    if (model == 93)
        SetShown(statusCaption, false);
    SetShown(b.ok, false);
    SetShown(b.info, false);
    SetShown(b.error, false);
    return false;
}

void ShowOpenLoop(QLabel *openLoop, uint8_t byte2)
{
    if (!openLoop)
        return;
    // Being shown and being enabled are two separate decisions taken from the same byte.
    SetShown(openLoop, OpenLoopShown(byte2));
    if (openLoop->isEnabled() != OpenLoopEnabled(byte2))
        openLoop->setEnabled(OpenLoopEnabled(byte2));
}

void ShowObdValues(std::span<const TObdValue> values, std::span<const uint8_t> b, const QString &notAvailable)
{
    for (const TObdValue &v : values) {
        // An index beyond the packet leaves the label as it is. Bytes that ReadObdPacket left at 0
        // have no availability bit set, so values depending on them show `notAvailable`.
        if (v.availability >= b.size() || v.value >= b.size())
            continue;
        const bool available = b[v.availability] & v.bit;
        SetText(v.label, !available  ? notAvailable
                         : v.voltage ? ObdVoltageText(b[v.value])
                                     : ObdCorrectionText(b[v.value]));
    }
}

void ShowSecondBank(std::span<const TObdBank> banks, uint8_t byte1, int gap)
{
    // One of bits 1 to 3 is enough: 0x04 means two banks, 0x01 means one.
    const bool twoBanks = byte1 & 0x0E;
    for (const TObdBank &bank : banks) {
        if (!bank.bank1 || !bank.picture || !bank.bank2)
            continue;
        SetShown(bank.bank2, twoBanks);
        SetShown(bank.picture, twoBanks);
        // Beside its bank picture, else in the second bank's place.
        const int left = twoBanks ? bank.picture->x() + bank.picture->width() + gap : bank.bank2->x();
        // With a picture at x 200, 16 wide, and a gap of 4, the first bank moves to 220. The
        // second bank's label is never moved, so its x stays a valid place to return to even while
        // it is hidden.
        if (bank.bank1->x() != left)
            bank.bank1->move(left, bank.bank1->y());
    }
}

void ShowObdConnectionType(TStreamDati &dm, QLabel *caption, QLabel *result, const QComboBox *types, bool show)
{
    if (!dm.HasObdConnectionTypeReadout())
        return;
    SetShown(caption, show);
    SetShown(result, show);
    if (!show || dm.ObdLatch()) {
        // A recognised type is therefore asked again on every other call.
        dm.SetObdLatch(false);
        return;
    }
    ecu::EcuLink *link = ConnectedLink(dm);
    int type = -1;  // not asked, or the command failed: not recognised
    if (link) {
        const uint8_t t = dm.ReadObdConnectionType();
        // The returned byte cannot express a failure, so the link's status decides whether it
        // counts.
        if (link->GetStatus() == ecu::kStatusOk)
            type = t;
    }
    const TObdTypeItem item = ObdTypeItem(type);
    QString text = types ? types->itemText(item.item) : QString();
    // A type that matches two entries shows both names, joined by a slash. Without a list the text
    // is empty.
    if (types && item.secondItem >= 0)
        text += QLatin1Char('/') + types->itemText(item.secondItem);
    SetText(result, text);
    dm.SetObdLatch(item.recognised);
}

// Finishes what ComboTipoLambdaKeyPress starts: that handler sets the pending flag, zeroes the
// tick count and greys the edits. Call it once per live tick.
void ApplyPendingLambdaThresholds(TStreamDati &dm, bool &pending, int &ticks, int attempts,
                                  std::span<const std::pair<TNumericEdit *, int>> edits)
{
    if (!pending)
        return;
    ++ticks;
    const bool applied = dm.ApplyLambdaTypeThresholds();
    // With 3 attempts, failures on the first and second call return here with the flag still set;
    // a third failure goes on and gives up.
    if (!applied && ticks < attempts)
        return;
    // A write the ECU keeps refusing ends the attempts: the edits show what
    // the image holds and keep their greyed (stale) look.
    for (const auto &[edit, param] : edits) {
        if (!edit)
            continue;
        if (applied) {
            QPalette pal = edit->palette();
            // Takes the normal background from the application's palette for this kind of widget,
            // since the edit's own palette holds the grey.
            pal.setColor(QPalette::Base, QApplication::palette(edit).color(QPalette::Base));
            edit->setPalette(pal);
        }
        edit->SetValue(dm.GetParamValue(param));
    }
    // Cleared after success and after giving up alike, so the write is not tried again until a new
    // probe kind is chosen.
    pending = false;
}

}  // namespace statusbar
