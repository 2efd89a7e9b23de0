#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's reversible text cipher and its mail-account values.
//
// Encripta/Decripta: AES-256-SIV (deterministic: the same text always gives the
// same ciphertext), base64url text without padding, so a ciphertext is printable,
// has no line breaks and grows by 16 bytes plus a third. The 64-byte key lives in
// a per-installation key file, created with mode 0600 at first use in the key
// folder (the current folder unless set).
//
// The empty text enciphers to itself.
//
// Errors (unreadable or malformed key file, a ciphertext that does not decipher)
// throw std::runtime_error with a Portuguese message.
namespace QVCrypt {

// Name of the key file inside the key folder.
inline constexpr const char *ArquivoChave = "trovex.key";

// Folder of the key file; empty means the current folder. Forgets a loaded key.
void setPastaChave(const QString &pasta);
QString pastaChave();

QString Encripta(const QString &texto);
QString Decripta(const QString &cifra);

// The longest text, in UTF-8 bytes, whose ciphertext (from Encripta or
// CifraComChave) takes no more than `caracteres` characters: 0 when even one
// byte does not fit.
int TamanhoMaximoClaro(int caracteres);

// A key file that others than its owner may read is tightened to mode 0600 when
// it is loaded, and a warning is kept for the program to show (AvisosChave).
// Takes the pending warnings about the key file (empty when there are none).
QStringList AvisosChave();

// The same cipher under a key held elsewhere (the company key shared by every
// terminal of one database): NovaChave makes a random 64-byte key.
QByteArray NovaChave();
QString CifraComChave(const QByteArray &chave, const QString &texto);
// False when the text does not decipher under that key.
bool DecifraComChave(const QByteArray &chave, const QString &cifra, QString &texto);

// AES-SIV over bytes with a given cipher ("AES-256-SIV" needs a 64-byte key,
// "AES-128-SIV" a 32-byte one) and optional associated data. The result is the
// 16-byte synthetic IV followed by the ciphertext. Decifra returns false when the
// text does not authenticate.
QByteArray cifraSIV(const char *cifra, const QByteArray &chave, const QByteArray &dados,
                    const QByteArray &associado = QByteArray());
bool decifraSIV(const char *cifra, const QByteArray &chave, const QByteArray &entrada, QByteArray &saida,
                const QByteArray &associado = QByteArray());

// The outgoing mail account. It comes from the settings (the application fills
// it at start); there is no built-in account, so every value is empty until set.
struct ContaEmail {
    QString email;   // sender address
    QString usuario;
    QString senha;
    QString host;
    QString porta;   // decimal text
};
void setContaEmail(const ContaEmail &conta);
QString Email();
QString Email_User();
QString Email_Password();
QString Email_Host();
QString Email_Port();

// Users' passwords: salted PBKDF2-HMAC-SHA256. The stored text is
// "p<thousands of iterations>$<salt>$<hash>" in base64url (54 characters with
// the default count), short enough for a 60-character column.
inline constexpr int IteracoesPadrao = 600000;
QString HashSenha(const QString &senha, int iteracoes = IteracoesPadrao);
// Constant-time check of a password against a stored hash; false for a
// malformed hash.
bool ConfereSenha(const QString &senha, const QString &hash);

} // namespace QVCrypt
