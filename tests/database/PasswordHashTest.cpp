/*
 * Checks that a password verifies against its own stored hash and against nothing else. The stored
 * form is four fields joined by '$': scheme, iteration count, salt and hash, the last two in
 * base64. One test gives verifyPassword a fixed vector, so that hashing and verifying cannot
 * merely agree with each other; the other makes hashes with hashPassword, then tries wrong
 * passwords and damaged stored texts.
 */
#include <gtest/gtest.h>

#include "platform/system/PasswordHash.h"

using namespace pv::system;

namespace {

TEST(PasswordHashTest, KnownVectorVerifies)
{
    // PBKDF2-HMAC-SHA256("password", "salt", 4096 iterations, 32 bytes), a
    // published test vector: the stored form is the standard algorithm.
    const QString stored = QStringLiteral("pbkdf2-sha256$4096$")
        + QString::fromLatin1(QByteArray("salt").toBase64()) + QLatin1Char('$')
        + QString::fromLatin1(QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a").toBase64());
    EXPECT_TRUE(verifyPassword(QStringLiteral("password"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Password"), stored));
}

TEST(PasswordHashTest, HashesVerifyOnlyTheirPassword)
{
    // The password itself holds '$', the field separator, and a letter outside ASCII.
    const QString pw = QStringLiteral("Parolă secretă $1");
    const QString a = hashPassword(pw, 1000);
    const QString b = hashPassword(pw, 1000);
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(a.contains(pw));
    EXPECT_NE(a, b); // fresh salt each time
    EXPECT_TRUE(verifyPassword(pw, a));
    EXPECT_TRUE(verifyPassword(pw, b));
    EXPECT_TRUE(verifyPassword(QString(), hashPassword(QString(), 1000)));

    const QStringList wrong{QStringLiteral("Parolă secretă $2"), QString(), pw + QLatin1Char(' ')};
    for (const QString& w : wrong)
        EXPECT_FALSE(verifyPassword(w, a)) << w.toStdString();
    // Stored values that are not a hash never match, not even their own text.
    const QStringList notHashes{QString(), pw, QStringLiteral("pbkdf2-sha256$1000$$"),
                                QStringLiteral("pbkdf2-sha256$0$c2FsdA==$c2FsdHNhbHRzYWx0c2FsdA=="),
                                QStringLiteral("pbkdf2-sha256$x$c2FsdA==$c2FsdHNhbHRzYWx0c2FsdA=="),
                                QStringLiteral("md5$1000$c2FsdA==$c2FsdHNhbHRzYWx0c2FsdA=="),
                                a.section(QLatin1Char('$'), 0, 2) + QStringLiteral("$!!notbase64!!"),
                                a + QStringLiteral("$extra")};
    for (const QString& s : notHashes)
        EXPECT_FALSE(verifyPassword(s, s)) << s.toStdString();
    // section keeps fields 0 to 2, so scheme, count and salt are genuine and only the hash field
    // is bad: even the right password must fail.
    EXPECT_FALSE(verifyPassword(pw, a.section(QLatin1Char('$'), 0, 2) + QStringLiteral("$!!notbase64!!")));
}

} // namespace
