#pragma once

#include "platform/core/ErroLocalizado.h"
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// A settings file of sections and "KEY=value" lines, read and written the way the
// program's Config.ini has always been: section and key names are compared without
// regard to letter case, keys may contain blanks, ';' starts a comment line, and
// values are plain text (UTF-8). Keys keep the order of the file; new keys go to
// the end of their section.
//
// The whole file is read when the object is built. Every write rewrites the file at
// once, atomically (a crash never leaves half a file). A file that does not exist
// reads as empty and is created by the first write.
class IniFile
{
public:
    // Raised when the file exists but cannot be read, or cannot be written.
    class Erro : public ErroLocalizado
    {
    public:
        using ErroLocalizado::ErroLocalizado;
    };

    // Throws IniFile::Erro when the file exists and cannot be read.
    explicit IniFile(const QString &caminho);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &FileName() const { return m_caminho; }

    bool SectionExists(const QString &secao) const;
    bool ValueExists(const QString &secao, const QString &chave) const;

    // The value as written, or `padrao` when the key is absent.
    QString ReadString(const QString &secao, const QString &chave, const QString &padrao) const;
    // A value that is not a whole number (decimal, optional sign) gives `padrao`.
    int ReadInteger(const QString &secao, const QString &chave, int padrao) const;
    // An absent or empty value gives `padrao`; otherwise true exactly when the
    // value's first character is '1'.
    bool ReadBool(const QString &secao, const QString &chave, bool padrao) const;

    // Each write stores the value and rewrites the file. On failure it throws
    // IniFile::Erro and the object keeps what it held before the call.
    void WriteString(const QString &secao, const QString &chave, const QString &valor);
    void WriteInteger(const QString &secao, const QString &chave, int valor);
    void WriteBool(const QString &secao, const QString &chave, bool valor); // "1" or "0"
    // Removes the key (and rewrites the file) when present; an absent key is no error.
    void DeleteKey(const QString &secao, const QString &chave);

    // The keys of a section in file order (empty when the section is absent).
    QStringList ReadSection(const QString &secao) const;

private:
    void salva();

    struct Dados;
    QString m_caminho;
    std::unique_ptr<Dados> d;
};
