// The encrypted container: firmware files, the user list, the chart settings
// and built-in defaults travel in it.
//
// Layout: the 22-byte magic "ENCRYPTED_FILE_V_01.01", a 16-byte selector,
// a 128-byte random key pool, then the payload enciphered with RC4 (as long as
// the plain payload). Bit i of selector byte j picks pool byte 8j + i; the
// picked bytes in that order are hashed with MD5 and the 16 digest bytes are
// the RC4 key. Each container carries its own key material.
//
// Every routine checks the magic (without regard to case) and refuses input
// shorter than the 166-byte header; on failure nothing is handed out and no
// file is left behind (files are written through a temporary file).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

// Results of the two stream routines.
enum TEncryptedFileResult : int {
    efOk = 0,
    efNoStream = 1,  // also: a device that is not open for reading / writing
    efBadMagic = 2, // also: input shorter than the header
    efNoContext = 3,
    efNoHash = 4,
    efHashFailed = 5,
    efNoKey = 6,
    efDecryptFailed = 7,
    efEncryptFailed = 8, // also: the destination refused the bytes
};

constexpr int kEncryptedHeaderSize = 166;
QByteArray encryptedFileMagic();

// Writes everything of source from its current position as a container.
// The container is built first and written in one go.
int EncryptStreamToFile(QIODevice *source, QIODevice *destination);
// Reads a container from source's current position to its end and appends
// the payload to destination (untouched on failure).
int DecryptStreamToMemory(QIODevice *source, QByteArray *destination);

// The three readers hand out a length-prefixed buffer: a 32-bit payload
// length (host order) followed by the payload. Free it with
// FreeEncryptedBuffer. On failure *out is null.
bool DecryptEncryptedBuffer(const uint8_t *data, int length, void **out);
// Container in memory -> a file holding the payload (created or replaced).
bool DecryptBufferToFile(const uint8_t *data, int length, const QString &fileName);
// Container file (must exist) -> length-prefixed buffer (a FirmwareImage when
// the file holds firmware: the block that ReprogramFromImage takes).
bool DecryptFileToBuffer(const QString &fileName, void **out);
void FreeEncryptedBuffer(void *buffer);

// The payload of a container in memory; false (payload untouched) when the
// bytes are not a container.
bool DecryptContainer(const QByteArray &container, QByteArray *payload);
// A new container for the payload (fresh random key material each time).
QByteArray EncryptContainer(const QByteArray &payload);
