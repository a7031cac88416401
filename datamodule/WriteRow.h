// ECU writes that belong together run as a row: the points of a curve, the
// rows and cells of a map, a table, a preset, a write and the one that
// depends on it. The row stands while the ECU takes every write; the first
// refusal ends it (nothing after it is sent), the user is told once, and the
// screen shows what the image holds, which is what the ECU holds.
//
// The image counts every write that fails (a setter's, or a direct write of
// the link object), so a row sees the refusals whatever a setter answers:
// each write of the row runs only while Taken(); Step runs a setter so. A
// direct write of the link object goes through operator(): a callable that
// makes the write and answers whether the ECU took it (not called once the
// row stopped).
//
// A row tells its own failure: when it ends refused and nobody told it
// (TellWriteRefused, a screen's own message), the data module tells it once
// after the event has run, as a refusal or as a link that does not answer.
#pragma once

#include <QString>
#include <concepts>

class TParameterImage;
class TStreamDati;
namespace qev {
class IDialogService;
}

class TWriteRow {
public:
    explicit TWriteRow(TParameterImage &image);
    ~TWriteRow();
    TWriteRow(const TWriteRow &) = delete;
    TWriteRow &operator=(const TWriteRow &) = delete;

    // Every write of the row went in: the image counted no failure since the
    // row began, and no write of the row answered false.
    bool Taken() const;
    // Runs `write` while the row stands; true while it still stands
    // afterwards. A write that answers false stops the row and counts as a
    // failure of the image, unless the ECU answered that it lacks the item
    // (status exactly 4): then the row goes on, as Step's does.
    template <class TWrite>
        requires std::invocable<TWrite &>
    bool operator()(TWrite &&write)
    {
        if (!Taken())
            return false;
        if (!static_cast<bool>(write()) && !lacksItem())
            stop();
        return Taken();
    }

    // Runs a setter of the data module while the row stands. Its refusal
    // is the image's count (a setter's false may also mean a value it
    // could not convert, or a parameter this ECU lacks, which ends no row).
    template <class TWrite>
        requires std::invocable<TWrite &>
    void Step(TWrite &&write)
    {
        if (Taken())
            (void)write();
    }

private:
    void stop();
    // The ECU answered the last call with "this ECU lacks the item".
    bool lacksItem() const;

    TParameterImage &m_image;
    int m_start;
    bool m_stopped = false;
};

// The text of a refused write (959, "La centralina non ha accettato il
// comando." in the language chosen).
QString WriteRefusedText(const TStreamDati &dm);

// Tells the write failures not told yet, now, in an error box with `caption`
// and OK: a refusal as such, a write that found the link lost as a link that
// does not answer (the data module's LinkLostText: one box for the loss
// within the user's gesture, see TStreamDati::TellLinkLost). Nothing when
// every failure has been told already. A screen whose own message tells a
// failure marks it told (MarkWriteFailuresTold) before that message is up,
// so that nothing tells it over or after the message.
void TellWriteRefused(TStreamDati &dm, qev::IDialogService &dialogs, const QString &caption);
