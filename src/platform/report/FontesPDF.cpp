#include "platform/report/FontesPDF.h"
#include "platform/report/GlifosGemeas.h"

#include <utility>

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace relatorio {

namespace {

quint16 Le16(const QByteArray &b, qsizetype i)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + i);
}

void Poe32(QByteArray &b, qsizetype i, quint32 v)
{
    qToBigEndian<quint32>(v, reinterpret_cast<uchar *>(b.data()) + i);
}

// The largest power of two not above `n` (n >= 1) and its exponent: the binary-search
// fields of a font's table directory and of its character map.
std::pair<quint16, quint16> MaiorPotenciaDe2(quint16 n)
{
    quint16 potencia = 1, expoente = 0;
    while (potencia * 2 <= n) {
        potencia *= 2;
        ++expoente;
    }
    return {potencia, expoente};
}

void Acrescenta16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8)).append(char(v & 0xFF));
}

void Acrescenta32(QByteArray &b, quint32 v)
{
    Acrescenta16(b, quint16(v >> 16));
    Acrescenta16(b, quint16(v & 0xFFFF));
}

// The sum of a table's big-endian 32-bit words, the last one padded with zeros.
quint32 SomaTabela(const QByteArray &t)
{
    quint32 soma = 0;
    const auto *p = reinterpret_cast<const uchar *>(t.constData());
    const qsizetype inteiras = t.size() / 4 * 4;
    for (qsizetype i = 0; i < inteiras; i += 4)
        soma += qFromBigEndian<quint32>(p + i);
    if (inteiras < t.size()) {
        uchar resto[4] = {0, 0, 0, 0};
        std::copy(p + inteiras, p + t.size(), resto);
        soma += qFromBigEndian<quint32>(resto);
    }
    return soma;
}

// The control program of the twin: INSTCTRL with selector 1 set, which tells
// the interpreter to skip every glyph's program at any size.
QByteArray ProgramaSemGrade()
{
    static const char programa[] = {char(0xB1), 1, 1, char(0x8E)}; // PUSHB[2] 1 1, INSTCTRL
    return QByteArray(programa, sizeof programa);
}

// The names a face is found by carry its family; the PostScript name (what a
// PDF calls the font) stays the original's. Null when the table is malformed.
QByteArray RenomeiaFamilia(const QByteArray &nome, const QString &original, const QString &familia)
{
    if (nome.size() < 6)
        return {};
    const quint16 formato = Le16(nome, 0);
    const quint16 quantos = Le16(nome, 2);
    const quint16 inicioTextos = Le16(nome, 4);
    if (formato > 1 || 6 + qsizetype(quantos) * 12 > nome.size() || inicioTextos > nome.size())
        return {};
    qsizetype fimRegistros = 6 + qsizetype(quantos) * 12;
    quint16 etiquetas = 0;
    if (formato == 1) {
        if (fimRegistros + 2 > nome.size())
            return {};
        etiquetas = Le16(nome, fimRegistros);
        if (fimRegistros + 2 + qsizetype(etiquetas) * 4 > nome.size())
            return {};
    }
    auto texto = [&](qsizetype registro, qsizetype &ok) -> QByteArray {
        const quint16 tamanho = Le16(nome, registro);
        const quint16 desloc = Le16(nome, registro + 2);
        if (qsizetype(inicioTextos) + desloc + tamanho > nome.size()) {
            ok = 0;
            return {};
        }
        return nome.mid(qsizetype(inicioTextos) + desloc, tamanho);
    };

    QByteArray registros, textos;
    bool renomeou = false;
    for (quint16 i = 0; i < quantos; ++i) {
        const qsizetype r = 6 + qsizetype(i) * 12;
        const quint16 plataforma = Le16(nome, r), codificacao = Le16(nome, r + 2), idNome = Le16(nome, r + 6);
        qsizetype ok = 1;
        QByteArray t = texto(r + 8, ok);
        if (!ok)
            return {};
        const bool deFamilia = idNome == 1 || idNome == 4 || idNome == 16 || idNome == 18 || idNome == 21;
        const bool utf16 = plataforma == 0 || plataforma == 3;
        const bool romano = plataforma == 1 && codificacao == 0;
        if (deFamilia && (utf16 || romano)) {
            QString s;
            if (utf16) {
                s.resize(t.size() / 2);
                for (qsizetype k = 0; k < s.size(); ++k)
                    s[k] = QChar(Le16(t, k * 2));
            } else {
                s = QString::fromLatin1(t);
            }
            if (s.contains(original)) {
                s.replace(original, familia);
                t.clear();
                for (QChar c : s) {
                    if (utf16)
                        Acrescenta16(t, c.unicode());
                    else
                        t.append(char(c.unicode() < 0x80 ? c.unicode() : '?'));
                }
                if (idNome == 1 || idNome == 16)
                    renomeou = true;
            }
        }
        if (t.size() > 0xFFFF || textos.size() > 0xFFFF)
            return {};
        registros.append(nome.mid(r, 8));
        Acrescenta16(registros, quint16(t.size()));
        Acrescenta16(registros, quint16(textos.size()));
        textos.append(t);
    }
    QByteArray etiquetasNovas;
    for (quint16 i = 0; i < etiquetas; ++i) {
        const qsizetype r = fimRegistros + 2 + qsizetype(i) * 4;
        qsizetype ok = 1;
        const QByteArray t = texto(r, ok);
        if (!ok || textos.size() > 0xFFFF)
            return {};
        Acrescenta16(etiquetasNovas, quint16(t.size()));
        Acrescenta16(etiquetasNovas, quint16(textos.size()));
        textos.append(t);
    }
    if (!renomeou)
        return {};
    QByteArray r;
    Acrescenta16(r, formato);
    Acrescenta16(r, quantos);
    const qsizetype cabecalho = 6 + registros.size() + (formato == 1 ? 2 + etiquetasNovas.size() : 0);
    if (cabecalho > 0xFFFF)
        return {};
    Acrescenta16(r, quint16(cabecalho));
    r.append(registros);
    if (formato == 1) {
        Acrescenta16(r, etiquetas);
        r.append(etiquetasNovas);
    }
    r.append(textos);
    return r;
}

// The tables a face may carry that are worth copying; anything else (a digital
// signature, which the changes would break, or vendor tables) is left out.
const char *const Tabelas[] = {
    "BASE", "GDEF", "GPOS", "GSUB", "HVAR", "JSTF", "LTSH", "MATH", "MVAR", "OS/2", "PCLT", "STAT", "VDMX", "VVAR",
    "avar", "cmap", "cvar", "cvt ", "feat", "fpgm", "fvar", "gasp", "glyf", "gvar", "hdmx", "head", "hhea", "hmtx",
    "kern", "kerx", "loca", "maxp", "meta", "morx", "name", "post", "prep", "trak", "vhea", "vmtx",
};

// The blocks of characters a twin maps: the Latin alphabets with their accents
// and combining marks, Greek, and the punctuation, currency, letter-like,
// number, arrow, mathematical, box and shape signs a printout may carry.
const char16_t Faixas[][2] = {
    {0x0020, 0x007E}, {0x00A0, 0x036F}, {0x0370, 0x03FF}, {0x1E00, 0x1EFF}, {0x2000, 0x22FF},
    {0x2500, 0x25FF}, {0xFB00, 0xFB06}, {0xFFFD, 0xFFFD},
};

// A Unicode (platform 3, encoding 1) format 4 character-map table for
// `mapa`, code point -> glyph, in code point order without zero glyphs.
QByteArray TabelaMapa(const std::vector<std::pair<quint16, quint16>> &mapa)
{
    struct Segmento {
        quint16 inicio, fim;
        qsizetype primeiro; // index of its first pair in `mapa`
        bool seguidos;      // glyphs in a row: one delta maps them all
    };
    std::vector<Segmento> segmentos;
    for (qsizetype i = 0; i < qsizetype(mapa.size()); ++i) {
        const auto [c, g] = mapa[size_t(i)];
        if (!segmentos.empty() && segmentos.back().fim + 1 == c) {
            Segmento &s = segmentos.back();
            s.seguidos = s.seguidos && mapa[size_t(i - 1)].second + 1 == g;
            s.fim = c;
        } else {
            segmentos.push_back({c, c, i, true});
        }
    }
    segmentos.push_back({0xFFFF, 0xFFFF, -1, true}); // the closing segment the format asks
    const qsizetype n = qsizetype(segmentos.size());
    QByteArray fim, inicio, delta, desloc, glifos;
    qsizetype nGlifos = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Segmento &s = segmentos[size_t(i)];
        Acrescenta16(fim, s.fim);
        Acrescenta16(inicio, s.inicio);
        if (s.primeiro < 0) {
            Acrescenta16(delta, 1);
            Acrescenta16(desloc, 0);
        } else if (s.seguidos) {
            Acrescenta16(delta, quint16(mapa[size_t(s.primeiro)].second - s.inicio));
            Acrescenta16(desloc, 0);
        } else {
            Acrescenta16(delta, 0);
            Acrescenta16(desloc, quint16(2 * (n - i + nGlifos)));
            for (qsizetype k = 0; k <= s.fim - s.inicio; ++k) {
                Acrescenta16(glifos, mapa[size_t(s.primeiro + k)].second);
                ++nGlifos;
            }
        }
    }
    const auto [potencia, expoente] = MaiorPotenciaDe2(n);
    QByteArray sub;
    Acrescenta16(sub, 4);
    Acrescenta16(sub, 0); // length, below
    Acrescenta16(sub, 0);
    Acrescenta16(sub, quint16(2 * n));
    Acrescenta16(sub, quint16(2 * potencia));
    Acrescenta16(sub, expoente);
    Acrescenta16(sub, quint16(2 * n - 2 * potencia));
    sub.append(fim);
    Acrescenta16(sub, 0);
    sub.append(inicio).append(delta).append(desloc).append(glifos);
    if (sub.size() > 0xFFFF)
        return {};
    sub[2] = char(sub.size() >> 8);
    sub[3] = char(sub.size() & 0xFF);
    QByteArray t;
    Acrescenta16(t, 0);
    Acrescenta16(t, 1);
    Acrescenta16(t, 3);
    Acrescenta16(t, 1);
    Acrescenta32(t, 12);
    return t + sub;
}

} // namespace

namespace {

// The (character, glyph) pairs of the twin's character map: every character of
// the printout's blocks that `original` maps, to the same glyph, in character
// order. Empty when `original` maps none of them.
std::vector<std::pair<quint16, quint16>> ParesDaGemea(const QRawFont &original)
{
    QString caracteres;
    for (const auto &f : Faixas)
        for (char32_t c = f[0]; c <= f[1]; ++c)
            caracteres += QChar(char16_t(c));
    std::vector<quint32> glifos(size_t(caracteres.size()));
    int quantos = int(glifos.size());
    if (!original.isValid() ||
        !original.glyphIndexesForChars(caracteres.constData(), int(caracteres.size()), glifos.data(), &quantos) ||
        quantos != caracteres.size())
        return {};
    std::vector<std::pair<quint16, quint16>> mapa;
    for (qsizetype i = 0; i < caracteres.size(); ++i)
        if (glifos[size_t(i)] != 0 && glifos[size_t(i)] <= 0xFFFF)
            mapa.emplace_back(caracteres.at(i).unicode(), quint16(glifos[size_t(i)]));
    return mapa;
}

} // namespace

QByteArray MapaDaGemea(const QRawFont &original)
{
    const std::vector<std::pair<quint16, quint16>> pares = ParesDaGemea(original);
    return pares.empty() ? QByteArray() : TabelaMapa(pares);
}

QString FamiliaGemea(const QString &familia)
{
    return familia + QStringLiteral(" Trovex PDF");
}

QByteArray MontaGemea(const std::function<QByteArray(const char *tag)> &tabela, const QString &familiaOriginal,
                      const QString &familia, const QByteArray &mapa)
{
    if (familiaOriginal.isEmpty() || familia.isEmpty() || familia == familiaOriginal)
        return {};
    std::vector<std::pair<QByteArray, QByteArray>> tabelas; // tag, bytes; in tag order
    for (const char *tag : Tabelas) {
        QByteArray t = tabela(tag);
        if (t.isEmpty())
            continue;
        if (qstrcmp(tag, "name") == 0) {
            t = RenomeiaFamilia(t, familiaOriginal, familia);
            if (t.isEmpty())
                return {};
        } else if (qstrcmp(tag, "prep") == 0) {
            continue; // replaced below
        } else if (qstrcmp(tag, "cmap") == 0 && !mapa.isEmpty()) {
            t = mapa;
        }
        tabelas.emplace_back(QByteArray(tag, 4), t);
    }
    auto tem = [&](const char *tag) {
        return std::any_of(tabelas.begin(), tabelas.end(), [&](const auto &t) { return t.first == tag; });
    };
    for (const char *exigida : {"glyf", "loca", "head", "name", "maxp"})
        if (!tem(exigida))
            return {};
    tabelas.emplace_back(QByteArrayLiteral("prep"), ProgramaSemGrade());
    std::sort(tabelas.begin(), tabelas.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    const quint16 n = quint16(tabelas.size());
    const auto [potencia, expoente] = MaiorPotenciaDe2(n);
    QByteArray fonte;
    Acrescenta32(fonte, 0x00010000);
    Acrescenta16(fonte, n);
    Acrescenta16(fonte, quint16(potencia * 16));
    Acrescenta16(fonte, expoente);
    Acrescenta16(fonte, quint16(n * 16 - potencia * 16));
    qsizetype desloc = 12 + qsizetype(n) * 16;
    qsizetype posHead = -1;
    for (auto &[tag, t] : tabelas) {
        if (tag == "head") {
            if (t.size() < 12)
                return {};
            Poe32(t, 8, 0); // checkSumAdjustment, filled in at the end
            posHead = desloc;
        }
        fonte.append(tag);
        Acrescenta32(fonte, SomaTabela(t));
        Acrescenta32(fonte, quint32(desloc));
        Acrescenta32(fonte, quint32(t.size()));
        desloc += (t.size() + 3) / 4 * 4;
    }
    for (const auto &[tag, t] : tabelas) {
        fonte.append(t);
        fonte.append((4 - t.size() % 4) % 4, '\0');
    }
    Poe32(fonte, posHead + 8, 0xB1B0AFBAu - SomaTabela(fonte));
    return fonte;
}

namespace {

// The twin family of every family asked for (empty when it has none).
struct Gemeas {
    QMutex trava;
    QHash<QString, QString> familias;
};

Gemeas &Registro()
{
    static Gemeas g;
    return g;
}

// Registers a twin for every face of `familia`; all or none, so a bold or
// italic text never falls back to a synthesised style the original family has
// a face for.
QString RegistraGemea(const QString &familia)
{
    if (!IndiceDaBibliotecaAlcancavel()) {
        // The twins' tables stand in for the font library's look-up, which then
        // must answer every other face: without it, plain faces only.
        static const bool avisado = [] {
            qWarning("A função FT_Get_Char_Index da biblioteca de fontes não foi encontrada; os PDF usam as fontes "
                     "sem as cópias reduzidas");
            return true;
        }();
        Q_UNUSED(avisado);
        return {};
    }
    const QString gemea = FamiliaGemea(familia);
    if (QFontDatabase::families().contains(gemea, Qt::CaseInsensitive))
        return {}; // a family of that name is installed: it is not ours
    QList<int> registradas;
    std::vector<std::pair<QByteArray, std::vector<std::pair<quint16, quint16>>>> tabelas; // bytes, map pairs
    QSet<QString> feitos;
    bool falhou = false;
    const QStringList estilos = QFontDatabase::styles(familia);
    for (const QString &estilo : estilos) {
        const QRawFont rf = QRawFont::fromFont(QFontDatabase::font(familia, estilo, 12));
        if (!rf.isValid() || rf.familyName().compare(familia, Qt::CaseInsensitive) != 0)
            continue; // a style the database makes up from another face
        const QString chave = rf.styleName();
        if (feitos.contains(chave))
            continue;
        feitos.insert(chave);
        std::vector<std::pair<quint16, quint16>> pares = ParesDaGemea(rf);
        const QByteArray mapa = pares.empty() ? QByteArray() : TabelaMapa(pares);
        const QByteArray dados =
            mapa.isEmpty() ? QByteArray()
                           : MontaGemea([&](const char *tag) { return rf.fontTable(tag); }, rf.familyName(), gemea, mapa);
        const int id = dados.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(dados);
        if (id < 0) {
            falhou = true;
            break;
        }
        registradas.append(id);
        tabelas.emplace_back(dados, std::move(pares));
        if (QFontDatabase::applicationFontFamilies(id) != QStringList{gemea}) {
            falhou = true;
            break;
        }
    }
    if (falhou || registradas.isEmpty()) {
        for (int id : registradas)
            QFontDatabase::removeApplicationFont(id);
        return {};
    }
    for (const auto &[dados, pares] : tabelas)
        PublicaGlifosDaGemea(dados, pares);
    return gemea;
}

} // namespace

QFont FonteParaPDF(const QFont &f)
{
    const QString familia = f.family();
    if (familia.isEmpty())
        return f;
    Gemeas &g = Registro();
    QString gemea;
    {
        QMutexLocker l(&g.trava);
        auto it = g.familias.constFind(familia);
        if (it == g.familias.constEnd())
            it = g.familias.insert(familia, RegistraGemea(familia));
        gemea = *it;
    }
    if (gemea.isEmpty())
        return f;
    QFont r(f);
    r.setFamilies({gemea, familia}); // a character the twin does not map: the face itself
    return r;
}

} // namespace relatorio
