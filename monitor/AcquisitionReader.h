// Reader of acquisition files (recordings of the chart), streaming: the file
// is read in blocks and handed out one sample line at a time, so a recording
// of hours never sits in memory as text.
//
// Line 1 must give the sub-version by "Ver. %*d %d" (else text 280) and hold
// "Ver. 4 " (else text 925); line 2 is skipped; empty lines and lines of
// blanks are skipped; every other line must hold the fields of its
// sub-version (1, 2, 7 or 8), each one blank-separated token: "%d" an
// integer in range, "%f" a finite number. A line that does not ends the
// reading with text 280; the lines before it have been handed out. Numbers
// are read in the C locale; lines may be of any length.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "ScopeSample.h"

class QFile;

// One sample line as read: the values of its sub-version (the others 0) and
// its three marker fields (manual, automatic, ECU event).
struct TAcquisitionLine {
    ScopeSample Sample;
    bool Markers[3] = {false, false, false};
};

class TAcquisitionReader {
public:
    static constexpr int TextBadFile = 280;
    static constexpr int TextNotVersion4 = 925;

    TAcquisitionReader();
    ~TAcquisitionReader();

    // Opens the file and reads its header. False with ErrorText() 280 or 925.
    bool Open(const QString &fileName);
    int SubVersion() const { return m_subVersion; }
    // The sub-version carries the second bank (2 and 8).
    bool HasSecondBank() const { return m_subVersion == 2 || m_subVersion == 8; }
    // The next sample line; false at the end of the file (ErrorText() 0) or
    // at a refused line (ErrorText() 280).
    bool Next(TAcquisitionLine &line);
    int ErrorText() const { return m_errorText; }
    // Sample lines handed out so far.
    qint64 LinesRead() const { return m_linesRead; }
    // Share of the file's bytes consumed, 0..100.
    int PercentRead() const;
    // The sample lines still to come, judged by the size of those read so
    // far (0 before the first).
    qint64 LinesLeftEstimate() const;

    // Parsing rules, exposed for the tests.
    // The sub-version of a header line, or -1 when "Ver. %*d %d" yields none.
    static int ParseHeader(const QByteArray &line);
    // Fields of one sample line of `subVersion`; false when the line is short.
    static bool ParseLine(const char *begin, const char *end, int subVersion, TAcquisitionLine &out);

private:
    // The next line [begin, end) without its line feed (and a CR before it),
    // inside the read buffer until the next call; false at the end.
    bool nextLine(const char *&begin, const char *&end);

    std::unique_ptr<QFile> m_file;
    std::vector<char> m_buffer;  // bytes [m_pos, m_end) not handed out yet
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    qsizetype m_searched = 0;  // no line feed in [m_pos, m_searched)
    bool m_eof = false;
    bool m_readFailed = false;
    qint64 m_size = 0;
    qint64 m_consumed = 0;
    qint64 m_headerBytes = 0;  // bytes of the two header lines
    int m_subVersion = -1;
    int m_errorText = 0;
    qint64 m_linesRead = 0;
};
