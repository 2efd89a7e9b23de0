/*
 * Renders tagged receipt text to ESC/POS bytes in one pass, line by line. Plain characters gather
 * in a text buffer; a recognised tag first flushes that buffer, encoded for the configured page,
 * and then appends its command, so the bytes keep the order of the source. A pending flag records
 * that the current paper line holds text without a line feed yet, and whoever ends the line clears
 * it. Styles and the ignore mode last across source lines, while an open image path ends with its
 * line. The tag table decides which words are swallowed and which print as text.
 */
#include "platform/posprinter/EscPos.h"

#include <QDir>
#include <QImage>
#include <QSet>

namespace posprinter {

namespace {

// Takes a list of numbers rather than a C string because many commands contain a zero byte, which
// would end a string early. Each value is cut to its low byte.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray r;
    for (int x : b)
        r.append(static_cast<char>(x));
    return r;
}

constexpr int ESC = 0x1B;
constexpr int GS = 0x1D;

} // namespace

namespace Cmd {
QByteArray inicializa() { return bytes({ESC, '@'}); }
QByteArray paginaCodigo(PaginaCodigo p) { return bytes({ESC, 't', numeroEscT(p)}); }
QByteArray espacamentoPadrao() { return bytes({ESC, '2'}); }
QByteArray negrito(bool ligado) { return bytes({ESC, 'E', ligado ? 1 : 0}); }
QByteArray sublinhado(bool ligado) { return bytes({ESC, '-', ligado ? 1 : 0}); }
QByteArray italico(bool ligado) { return bytes({ESC, '4', ligado ? 1 : 0}); }
QByteArray condensado(bool ligado) { return bytes({ESC, 'M', ligado ? 1 : 0}); }
// Width and height share one byte: 0x10 is double width, 0x01 double height, 0x11 both. Sending
// one always sets the other too, so the caller must know both states.
QByteArray tamanho(bool largo, bool alto) { return bytes({GS, '!', (largo ? 0x10 : 0) | (alto ? 0x01 : 0)}); }
QByteArray alinhamento(int a) { return bytes({ESC, 'a', a}); }
QByteArray corteTotal() { return bytes({GS, 'V', 0}); }
QByteArray corteParcial() { return bytes({GS, 'V', 1}); }
QByteArray abreGaveta() { return bytes({ESC, 'p', 0, 25, 250}); }
} // namespace Cmd

const QList<DescricaoTag> &listaTags()
{
    // Also feeds palavrasConhecidas(): a word added here stops printing as text and is swallowed
    // by the renderer, even when tag() has no branch for it.
    static const QList<DescricaoTag> lista = {
        {"<e>", "Liga Expandido"},
        {"</e>", "Desliga Expandido"},
        {"<a>", "Liga Altura Dupla"},
        {"</a>", "Desliga Altura Dupla"},
        {"<n>", "Liga Negrito"},
        {"</n>", "Desliga Negrito"},
        {"<s>", "Liga Sublinhado"},
        {"</s>", "Desliga Sublinhado"},
        {"<c>", "Liga Condensado"},
        {"</c>", "Desliga Condensado"},
        {"<i>", "Liga Italico"},
        {"</i>", "Desliga Italico"},
        {"</fn>", "Fonte Normal"},
        {"</fa>", "Fonte tipo A"},
        {"</fb>", "Fonte tipo B"},
        {"<in>", "Liga Invertido"},
        {"</in>", "Desliga Invertido"},
        {"</ae>", "Alinhado a Esquerda"},
        {"</ce>", "Alinhado no Centro"},
        {"</ad>", "Alinhado a Direita"},
        {"</linha_simples>", "Imprime Linha Simples"},
        {"</linha_dupla>", "Imprime Linha Dupla"},
        {"</pular_linhas>", "Pula N Linhas de acordo com a configuracao"},
        {"</logo>", "Imprime o logotipo gravado na impressora"},
        {"</corte>", "Efetua Corte no papel"},
        {"</corte_parcial>", "Efetua Corte Parcial no papel"},
        {"</corte_total>", "Efetua Corte Total no papel"},
        {"</abre_gaveta>", "Abre a Gaveta padrao"},
        {"</beep>", "Emite um Beep na impressora"},
        {"</zera>", "Zera as configuracoes de fonte e alinhamento"},
        {"</lf>", "Avanca uma linha"},
        {"</cr>", "Retorno de carro"},
        {"</reset>", "Reinicia a impressora"},
        {"<ad>", "Bloco - Texto Alinhado a Direita"},
        {"<ae>", "Bloco - Texto Alinhado a Esquerda"},
        {"<ce>", "Bloco - Texto Centralizado"},
        {"<ean8>", "Bloco - Cod.Barras EAN8 - 7 numeros e 1 dig.verificador"},
        {"<ean13>", "Bloco - Cod.Barras EAN13 - 12 numeros e 1 dig.verificador"},
        {"<std>", "Bloco - Cod.Barras Standard 2 de 5 - apenas numeros"},
        {"<inter>", "Bloco - Cod.Barras Intercalado 2 de 5 - apenas numeros, quantidade par"},
        {"<code11>", "Bloco - Cod.Barras Code11 - apenas numeros"},
        {"<code39>", "Bloco - Cod.Barras Code39 - letras maiusculas e numeros"},
        {"<code93>", "Bloco - Cod.Barras Code93 - letras e numeros"},
        {"<code128>", "Bloco - Cod.Barras Code128 - todos os caracteres ASCII"},
        {"<upca>", "Bloco - Cod.Barras UPCA - 11 numeros e 1 dig.verificador"},
        {"<upce>", "Bloco - Cod.Barras UPCE - 11 numeros e 1 dig.verificador"},
        {"<codabar>", "Bloco - Cod.Barras CodaBar - numeros e A, B, C, D"},
        {"<msi>", "Bloco - Cod.Barras MSI - apenas numeros"},
        {"<code128a>", "Bloco - Cod.Barras Code128 subconjunto A"},
        {"<code128b>", "Bloco - Cod.Barras Code128 subconjunto B"},
        {"<code128c>", "Bloco - Cod.Barras Code128 subconjunto C - pares de numeros"},
        {"<qrcode>", "Bloco - Codigo QR"},
        {"<abre_gaveta>", "Bloco - Abre a Gaveta informada (1 ou 2)"},
        {"<barra_mostrar>", "Bloco - Mostra o texto do Cod.Barras (0 ou 1)"},
        {"<barra_largura>", "Bloco - Largura das barras do Cod.Barras"},
        {"<barra_altura>", "Bloco - Altura do Cod.Barras"},
        {"<qrcode>", "Bloco - Codigo QR com as configuracoes abaixo"},
        {"<qrcode_tipo>", "Bloco - Tipo do Codigo QR"},
        {"<qrcode_largura>", "Bloco - Largura do modulo do Codigo QR"},
        {"<qrcode_error>", "Bloco - Nivel de correcao de erro do Codigo QR"},
        {"<bmp>", "Bloco - Imprime a imagem monocromatica do arquivo informado"},
        {"<mp>", "Liga o Modo Pagina"},
        {"</mp>", "Desliga o Modo Pagina"},
        {"</mp_imprimir>", "Imprime a Pagina do Modo Pagina"},
        {"<mp_direcao>", "Bloco - Direcao do texto no Modo Pagina"},
        {"<mp_esquerda>", "Bloco - Margem esquerda do Modo Pagina"},
        {"<mp_topo>", "Bloco - Margem do topo do Modo Pagina"},
        {"<mp_largura>", "Bloco - Largura da regiao do Modo Pagina"},
        {"<mp_altura>", "Bloco - Altura da regiao do Modo Pagina"},
        {"<mp_espaco>", "Bloco - Espaco entre linhas do Modo Pagina"},
        {"</mp_configurar>", "Configura a regiao do Modo Pagina"},
        {"<logo_imprimir>", "Bloco - Imprime o logotipo gravado (0 ou 1)"},
        {"<logo_kc1>", "Bloco - Primeira chave do logotipo gravado"},
        {"<logo_kc2>", "Bloco - Segunda chave do logotipo gravado"},
        {"<logo_fatorx>", "Bloco - Ampliacao horizontal do logotipo"},
        {"<logo_fatory>", "Bloco - Ampliacao vertical do logotipo"},
        {"<ignorar_tags>", "Bloco - Ignora as Tags ate o seu fechamento"},
        {"</ignorar_tags>", "Fecha o Bloco de Tags ignoradas. (Obrigatório)"},
    };
    return lista;
}

namespace {

// The words of the tag list, without brackets or slash.
const QSet<QString> &palavrasConhecidas()
{
    // Built once from the table. Dropping the slash merges "<e>" and "</e>" into "e", so both
    // forms of a word count as known even if the table holds just one of them.
    static const QSet<QString> palavras = [] {
        QSet<QString> s;
        for (const DescricaoTag &t : listaTags()) {
            QString w = QString::fromLatin1(t.tag);
            w.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char('/'));
            s.insert(w);
        }
        return s;
    }();
    return palavras;
}

// Accepts ASCII letters, digits and underscore only, so "a < b > c" keeps its brackets as text.
// "<3>" passes here but is not in the table, and prints as well.
bool palavraValida(const QString &w)
{
    if (w.isEmpty())
        return false;
    for (QChar c : w)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

// State of one rendering; create a new object for each text. The style flags mirror what was sent
// to the printer, as far as later commands or the width of a ruled line depend on it.
class Renderizador
{
public:
    explicit Renderizador(const ConfigEscPos &c)
        : m_c(c)
    {
    }

    QByteArray executa(const QString &texto)
    {
        QString t = texto;
        // With '\r' gone, CRLF and LF texts render alike. The split keeps empty parts: "a\n"
        // becomes "a" and "", which gives "a", a line feed, and one more for the empty line.
        t.remove(QLatin1Char('\r'));
        const QStringList linhas = t.split(QLatin1Char('\n'));
        for (const QString &linha : linhas)
            linhaFonte(linha);
        descarregaTexto();
        return m_saida;
    }

private:
    void linhaFonte(const QString &linha)
    {
        if (linha.isEmpty()) {
            m_saida.append('\n');
            return;
        }
        processa(linha);
        if (m_bmp) {
            // An image path does not run over lines.
            m_bmp = false;
            m_caminhoBmp.clear();
        }
        // The feed depends on printed text, not on the source line: "<n>Total</n>" gives ESC E 1,
        // "Total", ESC E 0 and a line feed, while "<n>" alone gives just its command.
        descarregaTexto();
        if (m_pendente) {
            m_saida.append('\n');
            m_pendente = false;
        }
    }

    void processa(const QString &linha)
    {
        qsizetype i = 0;
        while (i < linha.size()) {
            const QChar c = linha.at(i);
            if (c == QLatin1Char('<')) {
                const qsizetype fim = linha.indexOf(QLatin1Char('>'), i + 1);
                if (fim > i) {
                    const QString dentro = linha.mid(i + 1, fim - i - 1);
                    const bool fecha = dentro.startsWith(QLatin1Char('/'));
                    const QString palavra = (fecha ? dentro.mid(1) : dentro).toLower();
                    // When this fails, only the '<' becomes text and the scan goes on with the
                    // next character. In "<<n>" the first bracket prints and "<n>" is still found
                    // as a tag.
                    if (palavraValida(palavra) && tag(palavra, fecha, linha.mid(i, fim - i + 1))) {
                        i = fim + 1;
                        continue;
                    }
                }
            }
            if (m_bmp)
                m_caminhoBmp += c;
            else
                m_texto += c;
            ++i;
        }
    }

    // Handles one tag; false when it is ordinary text.
    bool tag(const QString &p, bool fecha, const QString &original)
    {
        // While ignoring, only the closing tag is acted on; false makes processa() copy the rest
        // as text. This test comes before the image test and the word table so that nothing
        // between the two tags can start a command.
        if (m_ignorando) {
            if (fecha && p == QLatin1String("ignorar_tags")) {
                m_ignorando = false;
                return true;
            }
            return false;
        }
        // Inside an image path, any other tag is part of the path, "<ignorar_tags>" included.
        if (m_bmp) {
            if (fecha && p == QLatin1String("bmp")) {
                imagem(m_caminhoBmp.trimmed());
                m_bmp = false;
                m_caminhoBmp.clear();
                return true;
            }
            return false;
        }
        if (!palavrasConhecidas().contains(p))
            return false;
        // Text read so far belongs to the old style, so it has to go out before the command that
        // changes it.
        descarregaTexto();
        if (p == QLatin1String("e")) {
            m_largo = !fecha;
            m_saida += Cmd::tamanho(m_largo, m_alto);
        } else if (p == QLatin1String("a")) {
            m_alto = !fecha;
            m_saida += Cmd::tamanho(m_largo, m_alto);
        } else if (p == QLatin1String("n")) {
            m_saida += Cmd::negrito(!fecha);
        } else if (p == QLatin1String("c")) {
            // Kept as a flag, unlike bold, italic and underline, because colunasAtuais() needs it
            // to size ruled lines.
            m_condensado = !fecha;
            m_saida += Cmd::condensado(m_condensado);
        } else if (p == QLatin1String("i")) {
            m_saida += Cmd::italico(!fecha);
        } else if (p == QLatin1String("s")) {
            m_saida += Cmd::sublinhado(!fecha);
        } else if (fecha && p == QLatin1String("ae")) {
            m_saida += Cmd::alinhamento(0);
        } else if (fecha && p == QLatin1String("ce")) {
            m_saida += Cmd::alinhamento(1);
        } else if (fecha && p == QLatin1String("ad")) {
            m_saida += Cmd::alinhamento(2);
        } else if (fecha && p == QLatin1String("linha_simples")) {
            linha('-');
        } else if (fecha && p == QLatin1String("linha_dupla")) {
            linha('=');
        } else if (fecha && p == QLatin1String("pular_linhas")) {
            // Ends a started line first, then feeds: "Total</pular_linhas>" with linhasPular 1
            // gives "Total" and two line feeds, the second being the blank line. A negative
            // setting counts as 0.
            terminaLinha();
            m_saida += QByteArray(qMax(0, m_c.linhasPular), '\n');
        } else if (fecha && p == QLatin1String("lf")) {
            m_saida.append('\n');
            // The feed just sent already ends the printed text; without this, "a</lf>" would feed
            // twice.
            m_pendente = false;
        } else if (fecha && p == QLatin1String("zera")) {
            zera();
        } else if (fecha && p == QLatin1String("fn")) {
            m_largo = m_alto = m_condensado = false;
            m_saida += Cmd::tamanho(false, false) + Cmd::condensado(false) + Cmd::negrito(false)
                       + Cmd::sublinhado(false) + Cmd::italico(false);
        } else if (fecha && p == QLatin1String("corte_total")) {
            // The line is ended even when cutting is off, so the text after the tag starts on a
            // new line either way.
            terminaLinha();
            if (m_c.cortaPapel)
                m_saida += Cmd::corteTotal();
        } else if (fecha && (p == QLatin1String("corte") || p == QLatin1String("corte_parcial"))) {
            terminaLinha();
            if (m_c.cortaPapel)
                m_saida += Cmd::corteParcial();
        } else if (!fecha && p == QLatin1String("bmp")) {
            m_bmp = true;
            m_caminhoBmp.clear();
        } else if (!fecha && p == QLatin1String("ignorar_tags")) {
            m_ignorando = true;
        }
        // Any other word of the list: accepted, nothing to do.
        Q_UNUSED(original);
        return true;
    }

    // ESC @ clears the printer's line buffer and its settings, so a started line is ended first
    // and the style flags fall back to off. The code page must follow ESC @, not precede it, and
    // must be the page that codifica() uses, or accented letters print as other characters.
    void zera()
    {
        terminaLinha();
        m_largo = m_alto = m_condensado = false;
        m_saida += Cmd::inicializa() + Cmd::paginaCodigo(m_c.pagina) + Cmd::espacamentoPadrao();
    }

    // Characters that fit in the current font: from 48 columns, condensed gives 48 * 4 / 3 = 64,
    // expanded 24, and both 32. Double height does not count. The lower limit of 1 covers a single
    // column halved to 0.
    int colunasAtuais() const
    {
        int n = m_c.colunas > 0 ? m_c.colunas : 48;
        if (m_condensado)
            n = n * 4 / 3;
        if (m_largo)
            n /= 2;
        return qMax(1, n);
    }

    // Writes its own line feed and leaves nothing pending, so the end of the source line adds no
    // second one.
    void linha(char c)
    {
        terminaLinha();
        m_saida += QByteArray(colunasAtuais(), c);
        m_saida.append('\n');
    }

    // A command that prints whole lines starts on a line of its own.
    void terminaLinha()
    {
        descarregaTexto();
        if (m_pendente) {
            m_saida.append('\n');
            m_pendente = false;
        }
    }

    // The one place where text becomes bytes and a line becomes pending. Blanks count as text, so
    // a line holding a single space still gets its feed. Folding is applied here, after the tags
    // are taken out, and therefore cannot alter them.
    void descarregaTexto()
    {
        if (m_texto.isEmpty())
            return;
        const QString t = m_c.tiraAcentos ? tiraAcentos(m_texto, true) : m_texto;
        m_saida += codifica(t, m_c.pagina);
        m_pendente = true;
        m_texto.clear();
    }

    void imagem(const QString &caminho)
    {
        if (caminho.isEmpty())
            return;
        QString c = caminho;
        // With pastaBase "/loja", the path ".\logo.bmp" becomes "./logo.bmp", then
        // "/loja/./logo.bmp", and cleanPath turns it into "/loja/logo.bmp". With an empty
        // pastaBase, a relative path counts from the current folder.
        c.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (QDir::isRelativePath(c) && !m_c.pastaBase.isEmpty())
            c = QDir(m_c.pastaBase).filePath(c);
        QImage img(QDir::cleanPath(c));
        // Returns before the line is ended, so an unreadable image does not break the text around
        // it.
        if (img.isNull())
            return;
        terminaLinha();
        // Allows 12 dots per column, so 48 columns give 576 dots, which is also the width used
        // when colunas is not positive.
        m_saida += raster(img, m_c.colunas > 0 ? m_c.colunas * 12 : 576);
    }

public:
    static QByteArray raster(QImage img, int larguraMaxima)
    {
        // Only shrinks; a narrower image keeps its size.
        if (img.width() > larguraMaxima)
            img = img.scaledToWidth(larguraMaxima, Qt::SmoothTransformation);
        // Gives each pixel 32 bits with alpha, which the cast to QRgb below relies on.
        img = img.convertToFormat(QImage::Format_ARGB32);
        const int w = img.width();
        const int h = img.height();
        // Rows are padded to whole bytes: 100 dots need (100 + 7) / 8 = 13 bytes, and the last 4
        // bits stay white. The header carries this byte count and the height in dots, low byte
        // first, so a height of 300 is sent as 44, 1.
        const int bytesLinha = (w + 7) / 8;
        QByteArray r = bytes({GS, 'v', '0', 0, bytesLinha & 0xFF, (bytesLinha >> 8) & 0xFF, h & 0xFF, (h >> 8) & 0xFF});
        for (int y = 0; y < h; ++y) {
            const QRgb *linha = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int bx = 0; bx < bytesLinha; ++bx) {
                unsigned char b = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = bx * 8 + bit;
                    if (x >= w)
                        continue;
                    const QRgb px = linha[x];
                    // Transparency is tested as well as darkness, since a fully transparent pixel
                    // is often stored as black and would otherwise print.
                    const bool preto = qAlpha(px) >= 128 && qGray(px) < 128;
                    if (preto)
                        b |= static_cast<unsigned char>(0x80 >> bit);
                }
                r.append(static_cast<char>(b));
            }
        }
        return r;
    }

private:
    // A reference, so the configuration must outlive the object; renderiza() finishes with it
    // inside one expression.
    const ConfigEscPos &m_c;
    QByteArray m_saida;
    QString m_texto;
    QString m_caminhoBmp;
    bool m_pendente = false;
    bool m_largo = false, m_alto = false, m_condensado = false;
    bool m_ignorando = false;
    bool m_bmp = false;
};

} // namespace

QByteArray renderiza(const QString &texto, const ConfigEscPos &config)
{
    return Renderizador(config).executa(texto);
}

QByteArray rasterImagem(const QImage &imagem, int larguraMaxima)
{
    return Renderizador::raster(imagem, larguraMaxima);
}

} // namespace posprinter
