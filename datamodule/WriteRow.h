// ECU writes that belong together run as a row: the points of a curve, the
// rows and cells of a map, a table, a preset, a write and the one that
// depends on it. The row stands while the ECU takes every write; the first
// refusal ends it (nothing after it is sent), the user is told once, and the
// screen shows what the image holds, which is what the ECU holds.
//
// The image counts every write the ECU refuses, so a row sees the refusals
// of the data module's setters whatever they answer: each write of the row
// runs only while Taken(). A direct write of the link, which the image does
// not see, goes through operator().
#pragma once

#include <QString>

class TParameterImage;
class TStreamDati;
namespace qev {
class IDialogService;
}

class TWriteRow {
public:
    explicit TWriteRow(const TParameterImage &image);
    // Every write of the row went in: the image counted no refusal since the
    // row began, and no write of the row answered false.
    bool Taken() const;
    // Runs `write` (a direct write answering whether the ECU took it) while
    // the row stands; true while it still stands afterwards.
    template <class TWrite>
    bool operator()(TWrite &&write)
    {
        if (!Taken())
            return false;
        if (!write())
            m_stopped = true;
        return Taken();
    }

private:
    const TParameterImage &m_image;
    int m_start;
    bool m_stopped = false;
};

// The text of a refused write (959, "La centralina non ha accettato il
// comando." in the language chosen).
QString WriteRefusedText(const TStreamDati &dm);

// Tells a refused write in an error box with `caption` and OK; a write held
// for a lost link is told by the data module instead (WritesHeld).
void TellWriteRefused(const TStreamDati &dm, qev::IDialogService &dialogs, const QString &caption);
