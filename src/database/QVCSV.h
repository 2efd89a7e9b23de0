#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

enum TQVCSVCharCase {
    cccNormal = 0,
    cccUppercase = 1,
    cccLowerCase = 2,
};

// A column beyond the fields of a line.
class EQVCSVIndice : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// Reads a delimited text file line by line and hands out single fields, cleaned
// and converted on request; writes a text file from lines the caller builds.
// Lines are held as read (bytes), without code-page conversion.
class TQVCSV
{
public:
    TQVCSV();

    // Empties the lines and both paths.
    void Limpa();

    // Where the reader's warnings go (the database layer shows nothing itself);
    // none set: the warnings are dropped and the output stays as it was.
    void setAvisos(std::function<void(const QString &)> avisos) { m_avisos = std::move(avisos); }

    QString LocalLeitura() const { return m_localLeitura; }
    // Empties the lines, keeps the path trimmed and loads the file when it exists.
    void setLocalLeitura(const QString &caminho);
    QString LocalEscrita() const { return m_localEscrita; }
    // Creates the missing last folder of the path (one level only).
    void setLocalEscrita(const QString &caminho);
    int Count() const { return int(m_linhas.size()); }

    QChar Delimitador() const { return m_delimitador; }
    void setDelimitador(QChar c) { m_delimitador = c; }
    QChar TipoAspas() const { return m_aspas; }
    void setTipoAspas(QChar c) { m_aspas = c; }
    bool ComecaComDelimitador() const { return m_comecaComDelimitador; }
    void setComecaComDelimitador(bool v) { m_comecaComDelimitador = v; }
    bool ConverteCP1252ToUTF8() const { return m_cp1252; }
    void setConverteCP1252ToUTF8(bool v) { m_cp1252 = v; }
    bool LimpaCaracteresEspeciais() const { return m_limpa; }
    void setLimpaCaracteresEspeciais(bool v) { m_limpa = v; }
    TQVCSVCharCase CharCase() const { return m_charCase; }
    void setCharCase(TQVCSVCharCase v) { m_charCase = v; }

    // Field `coluna` (from 0) of line `linha` (from 1) into `saida`. Without lines,
    // beyond the last line or without a delimiter it warns and leaves `saida` as it
    // was; a column beyond the line's fields raises EQVCSVIndice.
    void Campo(int linha, int coluna, bool trocaPontoPorVirgula, QString &saida) const;

    void AdicionaLinha(const QString &texto);
    // Writes every line, each followed by CR LF, to LocalEscrita (replacing it).
    // Raises std::runtime_error when the file cannot be written.
    void SalvaArquivo() const;

    // The fields of one line, split by the delimiter with the quote rules.
    static QList<QByteArray> Divide(const QByteArray &linha, char delimitador, char aspas);

private:
    void aviso(const QString &texto) const;

    std::function<void(const QString &)> m_avisos;
    QList<QByteArray> m_linhas;
    QString m_localLeitura;
    QString m_localEscrita;
    QChar m_delimitador = QLatin1Char(';');
    QChar m_aspas = QLatin1Char('\'');
    bool m_comecaComDelimitador = false;
    bool m_cp1252 = false;
    bool m_limpa = false;
    TQVCSVCharCase m_charCase = cccNormal;
};
