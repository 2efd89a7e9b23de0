/*
 * Loads a delimited file into memory as raw byte lines and splits a line only when one of its
 * fields is asked for. Campo passes the line to Divide, then decodes, cleans and trims the one
 * field chosen. The same line list serves writing: AdicionaLinha appends to it and SalvaArquivo
 * writes it out. Setting the read path empties that list, so it has to come before any lines added
 * for output.
 */
#include "database/QVCSV.h"

#include "platform/core/Texto.h"
#include "platform/core/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TQVCSV::TQVCSV()
{
    Limpa();
}

// Drops lines and paths only; the delimiter, quote, conversion options and warning callback stay
// as set.
void TQVCSV::Limpa()
{
    m_linhas.clear();
    m_localLeitura.clear();
    m_localEscrita.clear();
}

void TQVCSV::setLocalLeitura(const QString &caminho)
{
    m_linhas.clear();
    m_localLeitura = caminho.trimmed();
    QFile f(m_localLeitura);
    if (m_localLeitura.isEmpty() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray tudo = f.readAll();
    qsizetype inicio = 0;
    while (inicio < tudo.size()) {
        qsizetype fim = tudo.indexOf('\n', inicio);
        // The last line may lack its LF. A file that does end in LF gives no extra empty line:
        // "a\nb\n" loads as two lines.
        if (fim < 0)
            fim = tudo.size();
        QByteArray linha = tudo.mid(inicio, fim - inicio);
        if (linha.endsWith('\r'))
            linha.chop(1);
        m_linhas.append(linha);
        inicio = fim + 1;
    }
}

void TQVCSV::setLocalEscrita(const QString &caminho)
{
    // A bare file name has the path ".", which exists, so no folder is made for it.
    const QString pasta = QFileInfo(caminho).path();
    if (!pasta.isEmpty() && !QFileInfo::exists(pasta))
        QDir().mkdir(pasta);
    m_localEscrita = caminho;
}

QList<QByteArray> TQVCSV::Divide(const QByteArray &linha, char delimitador, char aspas)
{
    QList<QByteArray> campos;
    // An empty line has no fields at all, not one empty field, so Campo raises EQVCSVIndice even
    // for column 0.
    if (linha.isEmpty())
        return campos;
    qsizetype i = 0;
    const qsizetype n = linha.size();
    while (true) {
        QByteArray campo;
        // Quotes count only as the first character of a field, and a zero quote character turns
        // them off. With ' as quote and ; as delimiter, 'it''s'x;2 gives it'sx and 2.
        if (i < n && aspas != 0 && linha[i] == aspas) {
            ++i;
            while (i < n) {
                if (linha[i] == aspas) {
                    if (i + 1 < n && linha[i + 1] == aspas) {
                        campo.append(aspas);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                campo.append(linha[i++]);
            }
            // Text after the closing quote up to the delimiter belongs to the field.
            while (i < n && linha[i] != delimitador)
                campo.append(linha[i++]);
        } else {
            while (i < n && linha[i] != delimitador)
                campo.append(linha[i++]);
        }
        campos.append(campo);
        if (i >= n)
            break;
        ++i; // the delimiter
        // Without this the empty field after a final delimiter would be lost: "a;" gives "a" and
        // "".
        if (i == n) {
            campos.append(QByteArray()); // a line ending with a delimiter
            break;
        }
    }
    return campos;
}

void TQVCSV::aviso(const QString &texto) const
{
    if (m_avisos)
        m_avisos(texto);
}

void TQVCSV::Campo(int linha, int coluna, bool trocaPontoPorVirgula, QString &saida) const
{
    if (m_linhas.isEmpty()) {
        aviso(QStringLiteral("Não há registros no arquivo para se ler!"));
        return;
    }
    if (linha > Count() || linha < 1) {
        aviso(QStringLiteral("A linha informada não existe!"));
        return;
    }
    if (m_delimitador.unicode() == 0) {
        aviso(QStringLiteral("Informe um delimitador para leitura!"));
        return;
    }
    // A line that opens with a delimiter splits into an empty first field, so for ";A;B" column 0
    // has to read index 1 to get A.
    const int indice = coluna + (m_comecaComDelimitador ? 1 : 0);
    const QList<QByteArray> campos = Divide(m_linhas.at(linha - 1), char(m_delimitador.toLatin1()),
                                            char(m_aspas.toLatin1()));
    if (indice < 0 || indice >= campos.size())
        throw EQVCSVIndice(QStringLiteral("Índice de lista fora dos limites (%1)").arg(indice).toStdString());

    // Decoding waits until after the split, which works on single bytes.
    QString valor = m_cp1252 ? Win1252::decode(campos.at(indice)) : QString::fromUtf8(campos.at(indice));
    if (m_limpa)
        valor = Texto::LimpaTexto(valor, false);
    if (trocaPontoPorVirgula)
        valor.replace(QLatin1Char('.'), QLatin1Char(','));
    // Only the ASCII letters change case, by the fixed distance of 32 between the two ranges;
    // accented letters stay as they are.
    if (m_charCase != cccNormal) {
        for (QChar &c : valor) {
            const ushort u = c.unicode();
            if (m_charCase == cccUppercase && u >= 'a' && u <= 'z')
                c = QChar(u - 32);
            else if (m_charCase == cccLowerCase && u >= 'A' && u <= 'Z')
                c = QChar(u + 32);
        }
    }
    // Blanks and control characters at both ends.
    qsizetype ini = 0, fim = valor.size();
    while (ini < fim && valor.at(ini).unicode() <= 32)
        ++ini;
    while (fim > ini && valor.at(fim - 1).unicode() <= 32)
        --fim;
    // The output is assigned only here, so a warning or an exception above leaves the caller's
    // value untouched.
    saida = valor.mid(ini, fim - ini);
}

void TQVCSV::AdicionaLinha(const QString &texto)
{
    // Added lines are stored as UTF-8, and SalvaArquivo writes the stored bytes as they are.
    m_linhas.append(texto.toUtf8());
}

void TQVCSV::SalvaArquivo() const
{
    QFile f(m_localEscrita);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(m_localEscrita, f.errorString()).toStdString());
    for (const QByteArray &l : m_linhas) {
        f.write(l);
        f.write("\r\n");
    }
}
