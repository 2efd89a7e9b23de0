/*
 * Splits text holding several XML documents into views of each one, and works out the names and
 * folders they are saved under. ElementosDoTexto scans the markup itself and throws on text it
 * refuses, while Percorrer leaves finding each document to a caller's function and stops quietly
 * when it finds no more. Both return or pass views into the caller's text, which must outlive
 * them. MotivoSemDocumento words the refusal for text in which no document was found.
 */
#include "dfe/ZIDeListaDocumentos.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZIDeDFeUtil.h"

#include <QFileInfo>

void TZIDeTextosDocumento::SetXMLOriginal(const QString &xml)
{
    m_documentoAtual = false;
    m_xmlOriginal = ConverteXMLtoUTF8(xml);
    // Emptied for an unsigned text, so a signed text set earlier does not remain beside a new
    // original.
    m_xmlAssinado = ZIDeDFeUtil::XmlEstaAssinado(m_xmlOriginal) ? m_xmlOriginal : QString();
}

namespace ListaDocumentos {

QStringView SemBOM(QStringView texto) { return texto.startsWith(QChar(0xFEFF)) ? texto.mid(1) : texto; }

QString ComBarra(const QString &pasta)
{
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

// An empty key gives an empty name, not a file named by the suffix alone.
QString NomePelaChave(const QString &chave, const QString &sufixo)
{
    return chave.isEmpty() ? QString() : chave + sufixo;
}

QString NomeArquivoCompleto(const QString &nomeArquivo, const QString &pasta,
                            const std::function<QString()> &nomePadrao,
                            const std::function<QString()> &pastaPadrao)
{
    // The default functions are called only when their value is needed. A name containing '/' is
    // taken as a path and ignores the folder: "a.xml" with "/tmp" gives "/tmp/a.xml", but
    // "sub/a.xml" comes back unchanged.
    const QString nome = nomeArquivo.trimmed().isEmpty() ? nomePadrao() : nomeArquivo.trimmed();
    if (nome.contains(QLatin1Char('/')))
        return nome;
    const QString dir = pasta.trimmed();
    return ComBarra(dir.isEmpty() ? pastaPadrao() : dir) + nome;
}

TCaminhoGravacao DividirCaminho(const QString &caminho)
{
    TCaminhoGravacao c;
    if (caminho.endsWith(QLatin1Char('/'))) {
        c.pasta = caminho;
        return c;
    }
    const QFileInfo info(caminho);
    if (!caminho.isEmpty())
        c.nome = info.fileName();
    // "/x/a.xml" gives folder "/x" and name "a.xml". A bare "a.xml" leaves the folder empty, where
    // QFileInfo would report ".".
    if (caminho.contains(QLatin1Char('/')))
        c.pasta = info.path();
    return c;
}

QString MensagemNomeParaVarios(int quantidade, const QString &nome, const QString &sigla)
{
    // Name and sigla are filled in by one arg call, so a "%3" inside the file name is not
    // replaced.
    return QStringLiteral("Não é possível gravar %1 %3 no mesmo arquivo \"%2\". Informe apenas a pasta: cada %3 "
                          "será gravado com o nome da sua chave.")
        .arg(quantidade)
        .arg(nome, sigla);
}

TTrecho TrechoAte(QStringView resto, qsizetype fim)
{
    if (fim < 0)
        return {};
    // Skips anything before the first '<' ahead of the exclusive end: "ab<x/>" with end 6 gives 2
    // to 6. Without a '<' the stretch starts at 0.
    const qsizetype inicio = resto.left(fim).indexOf(QLatin1Char('<'));
    return {inicio > 0 ? inicio : 0, fim};
}

void Percorrer(QStringView texto, const TLocalizador &localizar, const std::function<void(QStringView)> &documento)
{
    QStringView resto = SemBOM(texto);
    // Positions are relative to what remains, not to the whole text. localizar must return a
    // positive end for each document, or the loop would not advance, and a negative one to stop.
    for (TTrecho t = localizar(resto); t.fim >= 0; t = localizar(resto)) {
        const QStringView atual = resto.mid(t.inicio, t.fim - t.inicio);
        resto = resto.mid(t.fim).trimmed();
        documento(atual);
    }
}

// One refusal throws away the whole result, so no partial list is returned. Empty or blank text
// gives an empty list without an exception.
std::vector<QStringView> ElementosDoTexto(QStringView texto, const QString &sigla, const QString &artigo)
{
    const auto recusar = [&sigla, &artigo](const QString &motivo) {
        // Always throws, so the code after each recusar call can rely on the condition it checked.
        throw EZIDeDFeException(QStringLiteral("Texto %1 %2 recusado: %3").arg(artigo, sigla, motivo));
    };
    // The markup is walked once: comments, CDATA sections and declarations are
    // skipped whole, quoted attribute values too, and only start and end tags move
    // the depth. Whether each document is well formed is its reader's to say.
    const QStringView t = SemBOM(texto);
    const qsizetype n = t.size();
    // Returns the position just after the terminator. Callers start past the opening mark, so the
    // dashes of "<!-->" cannot also close it.
    const auto ate = [&](qsizetype de, QLatin1String fim, const QString &oque) {
        const qsizetype p = t.indexOf(fim, de);
        if (p < 0)
            recusar(QStringLiteral("%1 sem fim (texto incompleto).").arg(oque));
        return p + fim.size();
    };
    std::vector<QStringView> documentos;
    qsizetype inicio = -1; // where the current document starts (its declaration, when it has one)
    int profundidade = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = t[i];
        if (c != QLatin1Char('<')) {
            // Only white space may stand between documents; reported positions count from 1.
            if (profundidade == 0 && !c.isSpace())
                recusar(QStringLiteral("há texto fora dos documentos (posição %1).").arg(i + 1));
            ++i;
            continue;
        }
        const QStringView marca = t.mid(i);
        // Comments and CDATA are tested before the general "<!" branch, which would otherwise
        // refuse them.
        if (marca.startsWith(QLatin1String("<!--"))) {
            i = ate(i + 4, QLatin1String("-->"), QStringLiteral("comentário"));
        } else if (marca.startsWith(QLatin1String("<![CDATA["))) {
            if (profundidade == 0)
                recusar(QStringLiteral("seção CDATA fora dos documentos (posição %1).").arg(i + 1));
            i = ate(i + 9, QLatin1String("]]>"), QStringLiteral("seção CDATA"));
        } else if (marca.startsWith(QLatin1String("<!"))) {
            recusar(QStringLiteral("DOCTYPE ou declaração não é aceita (posição %1).").arg(i + 1));
        } else if (marca.startsWith(QLatin1String("<?"))) {
            // A declaration outside any element opens the next document, so it stays part of that
            // document's view.
            if (profundidade == 0 && inicio < 0 && marca.startsWith(QLatin1String("<?xml")))
                inicio = i;
            i = ate(i + 2, QLatin1String("?>"), QStringLiteral("instrução"));
        } else {
            const bool fecha = marca.startsWith(QLatin1String("</"));
            const qsizetype abertura = i;
            // To the tag's '>', outside quoted values.
            QChar aspa;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                const QChar d = t[j];
                // A null aspa means outside quotes. In <a b="x>y"> the first '>' is passed over,
                // and a quote of the other kind inside a value does not end it.
                if (!aspa.isNull()) {
                    if (d == aspa)
                        aspa = QChar();
                } else if (d == QLatin1Char('"') || d == QLatin1Char('\'')) {
                    aspa = d;
                } else if (d == QLatin1Char('>')) {
                    break;
                }
            }
            if (j >= n)
                recusar(QStringLiteral("o documento %1 não termina (texto incompleto).").arg(documentos.size() + 1));
            const bool vazio = !fecha && t[j - 1] == QLatin1Char('/');
            i = j + 1;
            if (fecha) {
                if (profundidade == 0)
                    recusar(QStringLiteral("marca de fechamento sem abertura (posição %1).").arg(abertura + 1));
                --profundidade;
            } else {
                // Keeps the earlier start when a declaration has already set it.
                if (profundidade == 0 && inicio < 0)
                    inicio = abertura;
                if (!vazio)
                    ++profundidade;
            }
            // Reached by a closing tag or by an empty root such as "<a/>". For
            // "<?xml?><a><b/></a>" the start is 0, the depth goes 1, 1, 0, and the view covers all
            // 18 characters. Tag names are not compared.
            if (profundidade == 0) {
                documentos.push_back(t.mid(inicio, i - inicio));
                inicio = -1;
            }
        }
    }
    // Checked before the pending start, because an unfinished document leaves inicio set as well.
    if (profundidade > 0)
        recusar(QStringLiteral("o documento %1 não termina (texto incompleto).").arg(documentos.size() + 1));
    if (inicio >= 0)
        recusar(QStringLiteral("declaração XML sem documento depois dela."));
    return documentos;
}

QString MotivoSemDocumento(QStringView texto, const QString &sigla, const QString &arquivo)
{
    // The BOM goes first because trimmed does not count it as white space; a text of only a BOM is
    // thus reported as empty.
    const bool vazio = SemBOM(texto).trimmed().isEmpty();
    const QString origem = arquivo.isEmpty() ? QStringLiteral("Texto do %1 recusado: ").arg(sigla)
                                             : QStringLiteral("Arquivo do %1 recusado (\"%2\"): ").arg(sigla, arquivo);
    if (vazio)
        return origem + (arquivo.isEmpty() ? QStringLiteral("o texto está vazio.") : QStringLiteral("o arquivo está vazio."));
    return origem + QStringLiteral("nenhum %1 fora de comentários.").arg(sigla);
}

} // namespace ListaDocumentos
