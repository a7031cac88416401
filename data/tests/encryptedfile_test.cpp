#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "EncryptedFile.h"
#include "Rc4.h"

namespace
{

QByteArray pattern(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + 3) & 0xFF);
    return b;
}

QByteArray encrypt(const QByteArray &plain)
{
    QBuffer in;
    in.setData(plain);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(EncryptStreamToFile(&in, &out), efOk);
    return out.data();
}

QByteArray payloadOf(void *buffer)
{
    uint32_t n = 0;
    std::memcpy(&n, buffer, 4);
    return QByteArray(static_cast<const char *>(buffer) + 4, int(n));
}

} // namespace

TEST(Rc4, PublishedVectors)
{
    const struct {
        const char *key, *plain, *cipherHex;
    } vectors[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
    };
    for (const auto &v : vectors) {
        QByteArray data(v.plain);
        TRc4 rc4(reinterpret_cast<const uint8_t *>(v.key), std::strlen(v.key));
        // In two pieces: the key stream runs on across calls.
        rc4.apply(reinterpret_cast<uint8_t *>(data.data()), 2);
        rc4.apply(reinterpret_cast<uint8_t *>(data.data()) + 2, size_t(data.size()) - 2);
        EXPECT_EQ(data.toHex(), QByteArray(v.cipherHex)) << v.key;
    }
}

TEST(EncryptedFile, RoundTripsThroughEveryReader)
{
    QTemporaryDir dir;
    for (int n : {0, 1, 255, 256, 1000}) {
        SCOPED_TRACE(n);
        const QByteArray plain = pattern(n);
        const QByteArray container = encrypt(plain);
        ASSERT_EQ(container.size(), kEncryptedHeaderSize + n);
        EXPECT_TRUE(container.startsWith("ENCRYPTED_FILE_V_01.01"));
        if (n > 16) {
            EXPECT_NE(container.mid(kEncryptedHeaderSize), plain);
        }

        QBuffer in;
        in.setData(container);
        in.open(QIODevice::ReadOnly);
        QByteArray memory("prefix");
        EXPECT_EQ(DecryptStreamToMemory(&in, &memory), efOk);
        EXPECT_EQ(memory, "prefix" + plain);

        const auto *data = reinterpret_cast<const uint8_t *>(container.constData());
        void *buffer = nullptr;
        ASSERT_TRUE(DecryptEncryptedBuffer(data, int(container.size()), &buffer));
        EXPECT_EQ(payloadOf(buffer), plain);
        FreeEncryptedBuffer(buffer);

        const QString file = dir.filePath("plain.bin");
        ASSERT_TRUE(DecryptBufferToFile(data, int(container.size()), file));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), plain);

        const QString enc = dir.filePath("c.enc");
        QFile c(enc);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(container);
        c.close();
        ASSERT_TRUE(DecryptFileToBuffer(enc, &buffer));
        EXPECT_EQ(payloadOf(buffer), plain);
        FreeEncryptedBuffer(buffer);
    }
    // New key material every time.
    EXPECT_NE(encrypt("same"), encrypt("same"));
}

TEST(EncryptedFile, AcceptsLowerCaseMagicAndRefusesBadInput)
{
    QByteArray lower = encrypt("payload");
    lower.replace(0, 22, QByteArray("encrypted_file_v_01.01"));
    QByteArray payload;
    EXPECT_TRUE(DecryptContainer(lower, &payload));
    EXPECT_EQ(payload, "payload");

    QByteArray other = encrypt("payload");
    other[3] = 'X';
    const QByteArray shortInput = encrypt("").left(kEncryptedHeaderSize - 1);

    QTemporaryDir dir;
    for (const QByteArray &bad : {other, shortInput, QByteArray()}) {
        QBuffer in;
        in.setData(bad);
        in.open(QIODevice::ReadOnly);
        QByteArray memory("kept");
        EXPECT_EQ(DecryptStreamToMemory(&in, &memory), efBadMagic);
        EXPECT_EQ(memory, "kept");

        const auto *data = reinterpret_cast<const uint8_t *>(bad.constData());
        void *buffer = reinterpret_cast<void *>(1);
        EXPECT_FALSE(DecryptEncryptedBuffer(data, int(bad.size()), &buffer));
        EXPECT_EQ(buffer, nullptr);

        const QString file = dir.filePath("out.bin");
        EXPECT_FALSE(DecryptBufferToFile(data, int(bad.size()), file));
        EXPECT_FALSE(QFile::exists(file));

        QFile f(dir.filePath("bad.enc"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad);
        f.close();
        buffer = reinterpret_cast<void *>(1);
        EXPECT_FALSE(DecryptFileToBuffer(f.fileName(), &buffer));
        EXPECT_EQ(buffer, nullptr);
    }
    void *buffer = nullptr;
    EXPECT_FALSE(DecryptFileToBuffer(dir.filePath("missing.enc"), &buffer));
    QByteArray memory;
    EXPECT_EQ(DecryptStreamToMemory(nullptr, &memory), efNoStream);
    EXPECT_EQ(EncryptStreamToFile(nullptr, nullptr), efNoStream);
}

TEST(EncryptedFile, ReplacingAFileKeepsTheOldOneOnFailure)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("target.bin");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    const QByteArray bad = QByteArray(kEncryptedHeaderSize + 4, 'x');
    EXPECT_FALSE(DecryptBufferToFile(reinterpret_cast<const uint8_t *>(bad.constData()), int(bad.size()), file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"target.bin"}));
}
