/*
 * Holds a settings file in memory through SimpleIni and puts it back on disk whole at each change.
 * The constructor loads the bytes once, and from then on reads are answered from memory without
 * touching the disk. A write first changes the memory and then calls salva(); when that throws,
 * the old value is put back so that memory and disk still agree. The integer and boolean forms go
 * through ReadString and WriteString, so absence, line breaks and rollback are handled in one
 * place.
 */
#include "platform/core/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Byte strings in and out: the file is UTF-8 and the library need not convert.
// The template bodies are compiled here, in this one translation unit.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <list>
#include <string>

// CSimpleIniA compares section and key names without regard to case.
struct IniFile::Dados {
    // The flags are UTF-8 on, repeated keys off, multi-line values off. With repeated keys off, a
    // key written twice in a section keeps the last value read.
    CSimpleIniA ini{true, false, false};
};

namespace {

std::string utf8(const QString &s)
{
    return s.toUtf8().toStdString();
}

QString texto(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

IniFile::IniFile(const QString &caminho)
    : m_caminho(caminho), d(std::make_unique<Dados>())
{
    // No blanks around '=' when saving, so lines come out as "KEY=value".
    d->ini.SetSpaces(false);
    // Quotes around a value stay part of it.
    d->ini.SetQuotes(false);
    d->ini.SetMultiLine(false);

    QFileInfo info(caminho);
    if (!info.exists())
        return; // a missing file is an empty file
    QFile f(caminho);
    // The folder test comes first: f.open() is then not tried, and errorString() would hold no
    // cause, hence the fixed text.
    if (info.isDir() || !f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                       .arg(caminho, info.isDir() ? QStringLiteral("é uma pasta") : f.errorString())
                       .toStdString());
    const QByteArray bytes = f.readAll();
    // readAll() returns whatever it got, even after an error. Without this check a half-read file
    // would pass for the whole one, and the next write would save it cut short.
    if (f.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                       .arg(caminho, f.errorString()).toStdString());
    if (d->ini.LoadData(bytes.constData(), size_t(bytes.size())) < 0)
        throw Erro(QStringLiteral("O arquivo \"%1\" não pôde ser interpretado.").arg(caminho).toStdString());
}

// Defined here because unique_ptr needs the complete Dados to delete it.
IniFile::~IniFile() = default;

bool IniFile::SectionExists(const QString &secao) const
{
    return d->ini.SectionExists(utf8(secao).c_str());
}

bool IniFile::ValueExists(const QString &secao, const QString &chave) const
{
    return d->ini.KeyExists(utf8(secao).c_str(), utf8(chave).c_str());
}

QString IniFile::ReadString(const QString &secao, const QString &chave, const QString &padrao) const
{
    // The null default tells an absent key from an empty one: "KEY=" gives "", not `padrao`.
    const char *v = d->ini.GetValue(utf8(secao).c_str(), utf8(chave).c_str(), nullptr);
    return v ? texto(v) : padrao;
}

int IniFile::ReadInteger(const QString &secao, const QString &chave, int padrao) const
{
    const QString v = ReadString(secao, chave, QString()).trimmed();
    bool ok = false;
    const int n = v.toInt(&ok, 10);
    return ok ? n : padrao;
}

bool IniFile::ReadBool(const QString &secao, const QString &chave, bool padrao) const
{
    // "10" reads as true and "TRUE" as false.
    const QString v = ReadString(secao, chave, QString());
    if (v.isEmpty())
        return padrao;
    return v.at(0) == QLatin1Char('1');
}

void IniFile::WriteString(const QString &secao, const QString &chave, const QString &valor)
{
    const std::string s = utf8(secao), k = utf8(chave);
    // A line break would split the line and corrupt the file; values are one line.
    QString limpo = valor;
    limpo.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const char *antes = d->ini.GetValue(s.c_str(), k.c_str(), nullptr);
    const bool existia = antes != nullptr;
    // Copied because `antes` points into the library's storage, which SetValue may replace.
    const std::string anterior = existia ? std::string(antes) : std::string();
    const bool secaoExistia = d->ini.SectionExists(s.c_str());
    if (d->ini.SetValue(s.c_str(), k.c_str(), utf8(limpo).c_str()) < 0)
        throw Erro(QStringLiteral("Não foi possível gravar \"%1\" no arquivo \"%2\".").arg(chave, m_caminho).toStdString());
    try {
        salva();
    } catch (...) {
        if (existia)
            d->ini.SetValue(s.c_str(), k.c_str(), anterior.c_str());
        else
            d->ini.Delete(s.c_str(), k.c_str(), !secaoExistia);
        throw;
    }
}

void IniFile::WriteInteger(const QString &secao, const QString &chave, int valor)
{
    WriteString(secao, chave, QString::number(valor));
}

void IniFile::WriteBool(const QString &secao, const QString &chave, bool valor)
{
    WriteString(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::DeleteKey(const QString &secao, const QString &chave)
{
    const std::string s = utf8(secao), k = utf8(chave);
    const char *antes = d->ini.GetValue(s.c_str(), k.c_str(), nullptr);
    if (!antes)
        return;
    const std::string anterior(antes);
    // The false keeps the section when its last key goes.
    d->ini.Delete(s.c_str(), k.c_str(), false);
    try {
        salva();
    } catch (...) {
        d->ini.SetValue(s.c_str(), k.c_str(), anterior.c_str());
        throw;
    }
}

QStringList IniFile::ReadSection(const QString &secao) const
{
    CSimpleIniA::TNamesDepend chaves;
    d->ini.GetAllKeys(utf8(secao).c_str(), chaves);
    // GetAllKeys does not return the keys in file order, so they are sorted by the order of
    // loading.
    chaves.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList r;
    for (const auto &e : chaves)
        r << texto(e.pItem);
    return r;
}

void IniFile::salva()
{
    std::string conteudo;
    if (d->ini.Save(conteudo, false) < 0)
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(m_caminho).toStdString());
    QSaveFile f(m_caminho);
    // commit() is reached only after a complete write, and it is what replaces the old file. If
    // any step fails, the old file stays as it was.
    if (!f.open(QIODevice::WriteOnly)
        || f.write(conteudo.data(), qint64(conteudo.size())) != qint64(conteudo.size())
        || !f.commit())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                       .arg(m_caminho, f.errorString()).toStdString());
}
