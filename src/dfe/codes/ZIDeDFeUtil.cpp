/*
 * Builds, checks and takes apart access keys, and adds the signature-template, XML-excerpt,
 * municipality and address-number helpers used beside them. GerarChaveAcesso joins fixed-width
 * pieces and closes them with Modulo11; the Extrair...Chave functions pass their input through
 * CaracteresChave and then cut it by position, so a change of width on one side must be matched on
 * the other. Municipality look-ups go through one shared VIVIvAZIR object to the source given to
 * DefinirFonteMunicipiosIBGE, which must be installed before the first look-up. One mutex guards
 * the source pointer and the creation of the shared object.
 */
#include "dfe/codes/ZIDeDFeUtil.h"
#include "platform/core/Texto.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include "platform/core/ValidadorDocumento.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeConversao.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <mutex>
#include <type_traits>

namespace ZIDeDFeUtil {

namespace {

// Zero-padded on the left to `tamanho`, cut to the leftmost characters when longer.
QString IntToStrZero(qint64 valor, int tamanho)
{
    // The exact width matters more than the value: one piece too long would shift every later
    // position of a key. The low digits are the ones lost, so 1234 in width 3 gives "123".
    const QString s = QString::number(valor);
    return s.size() >= tamanho ? s.left(tamanho) : s.rightJustified(tamanho, QLatin1Char('0'));
}

// Same rule for text that may hold letters. An 11-character document in width 14 gains three zeros
// in front, which is why ExtrairCNPJCPFChave reads a CPF from offset 9 and not 6.
QString PadLeftCorta(const QString &s, int tamanho)
{
    return s.size() >= tamanho ? s.left(tamanho) : s.rightJustified(tamanho, QLatin1Char('0'));
}

// Plain ASCII ranges, because QChar::isUpper and QChar::isDigit also accept characters of other
// scripts.
bool Maiuscula(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool Digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A digit's value, a capital letter's ASCII code minus 48, -1 for anything else.
int ValorCaractere(QChar c)
{
    // Subtracting '0' serves both cases: '7' gives 7, 'A' gives 65 - 48 = 17 and 'Z' gives 42.
    return Digito(c) || Maiuscula(c) ? int(c.unicode()) - '0' : -1;
}

// Number of a digits text; 0 when empty or not numeric.
qint64 NumeroOuZero(const QString &s)
{
    // A number too large for qint64 also clears ok and so ends as 0.
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    return ok ? n : 0;
}

// Guards g_fonte and g_ibge. It is not recursive, so code that holds it must not call
// FonteInstalada.
std::mutex g_travaIBGE;
std::shared_ptr<IFonteMunicipiosIBGE> g_fonte;
std::unique_ptr<VIVIvAZIR> g_ibge;

// Returns a copy of the shared_ptr, so the query runs outside the lock and the source stays alive
// until it ends, even if another thread installs a new one meanwhile.
std::shared_ptr<IFonteMunicipiosIBGE> FonteInstalada()
{
    std::lock_guard<std::mutex> l(g_travaIBGE);
    if (!g_fonte)
        throw EZIDeDFeException(QStringLiteral("Tabela de municípios do IBGE não disponível"));
    return g_fonte;
}

// applicationDirPath needs an application object; without one the current directory is used.
QString PastaPrograma()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

} // namespace

const std::vector<TUFInfo> &TabelaUF()
{
    // Built once, on the first call. Codes and abbreviations are paired by index, so the two lists
    // must keep the same order and SiglasUF must be at least as long as CodigosUF.
    static const std::vector<TUFInfo> tabela = [] {
        std::vector<TUFInfo> t;
        const auto &codigos = CodigosUF();
        const auto &siglas = SiglasUF();
        for (size_t i = 0; i < codigos.size(); ++i)
            t.push_back({siglas.at(int(i)), codigos[i]});
        return t;
    }();
    return tabela;
}

const QString &ListaSiglasUF()
{
    // The dots on both sides of each entry let a search for ".SP." match a whole abbreviation
    // only.
    static const QString lista = QStringLiteral(".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.");
    return lista;
}

const std::vector<int> &CodigosNumericosProibidos(int tamanho)
{
    auto monta = [](int n) {
        std::vector<int> v{0};
        // Repdigits of the full length: for n = 7 and d = 3 this adds 3333333.
        for (int d = 1; d <= 9; ++d)
            v.push_back(QString(n, QChar(u'0' + d)).toInt());
        // Digits wrap from 9 to 0: with n = 8, a start at 5 gives 56789012 and a start at 9 gives
        // 90123456.
        auto sequencia = [n](int inicio) {
            QString s;
            for (int i = 0; i < n; ++i)
                s += QChar(u'0' + (inicio + i) % 10);
            return s.toInt(); // the run starting at 0 keeps its last n - 1 digits
        };
        for (int d = 1; d <= 9; ++d)
            v.push_back(sequencia(d));
        v.push_back(sequencia(0));
        return v;
    };
    // Both lists are built on the first call, whatever the length asked for, and live until the
    // program ends, so the returned reference stays valid.
    static const std::vector<int> sete = monta(7);
    static const std::vector<int> oito = monta(8);
    static const std::vector<int> nenhum;
    return tamanho == 7 ? sete : tamanho == 8 ? oito : nenhum;
}

// Walks from right to left. For "123" with weights 2 to 9 the sum is 3*2 + 2*3 + 1*4 = 16, the
// remainder 5 and the digit 11 - 5 = 6.
int Modulo11(const QString &digitos, int primeiroPeso, int ultimoPeso)
{
    int soma = 0;
    int peso = primeiroPeso;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        // A character without a value adds nothing but still uses up a weight, so its neighbours
        // keep theirs.
        const int d = ValorCaractere(digitos.at(i));
        if (d >= 0)
            soma += d * peso;
        peso = peso >= ultimoPeso ? primeiroPeso : peso + 1;
    }
    const int r = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit.
    return r < 2 ? 0 : 11 - r;
}

QString GerarChaveAcesso(int cUF, const QDateTime &dataEmissao, const QString &CNPJCPF, int serie, int numero,
                         int tipoEmissao, int codigoNumerico, int modelo, int digitoExtra)
{
    int codigo = codigoNumerico;
    if (codigo == -1)
        codigo = 0;
    else if (codigo < -1)
        codigo = -2; // becomes 0 below, without a draw
    // The draw also avoids the document number itself, which is why numero is passed along.
    if (codigo == 0)
        codigo = GerarCodigoNumerico(numero, 8);
    if (codigo < 0)
        codigo = 0;

    // These pieces take 2 + 4 + 14 + 2 + 3 + 9 + 1 = 35 characters. The date must be valid: an
    // invalid one turns into an empty text and shortens the key.
    QString chave = IntToStrZero(cUF, 2) + dataEmissao.date().toString(QStringLiteral("yyMM"))
                    + PadLeftCorta(ValidadorDocumento::caracteresDocumento(CNPJCPF), 14) + IntToStrZero(modelo, 2)
                    + IntToStrZero(serie, 3) + IntToStrZero(numero, 9) + IntToStrZero(tipoEmissao, 1);
    // Either branch adds eight characters, so the check digit lands at position 44. In the second
    // one the leftmost seven digits of a longer code remain: 12345678 becomes "1234567", while
    // 1234 becomes "0001234".
    if (digitoExtra < 0)
        chave += IntToStrZero(codigo, 8);
    else
        chave += IntToStrZero(digitoExtra, 1) + IntToStrZero(codigo, 7);
    return chave + QString::number(Modulo11(chave, 2, 9));
}

QString CaracteresChave(const QString &texto)
{
    // The key readers below count their offsets in this result, not in the text the caller passed.
    return ValidadorDocumento::caracteresChave(texto);
}

bool FormatoChaveAcesso(const QString &chave)
{
    return ValidadorDocumento::formatoChave(chave);
}

QString NomeArquivoDeChave(const QString &texto)
{
    // The text is tested as it came, without CaracteresChave, so the result is the very input or
    // nothing.
    return FormatoChaveAcesso(texto) ? texto : QString();
}

QString NomeArquivoDeIdEvento(const QString &id)
{
    // The prefix is optional and case-sensitive, and it is not part of the returned name.
    const QString t = id.startsWith(QLatin1String("ID")) ? id.mid(2) : id;
    // Six digits, a 44-character key and two or three closing digits make 52 or 53. Testing the
    // size first ensures that the slices below are complete.
    if (t.size() != 52 && t.size() != 53)
        return {};
    auto soDigitos = [](QStringView v) {
        for (QChar c : v)
            if (!Digito(c))
                return false;
        return true;
    };
    if (!soDigitos(QStringView(t).left(6)) || !FormatoChaveAcesso(t.mid(6, 44)) || !soDigitos(QStringView(t).mid(50)))
        return {};
    return t;
}

bool CalcularDigitoChave(int &digito, const QString &chave43)
{
    digito = ValidadorDocumento::digitoChave(CaracteresChave(chave43));
    // A negative result means that no digit could be computed. Since 0 is also a possible check
    // digit, callers must look at the return value and not at digito.
    if (digito < 0) {
        digito = 0;
        return false;
    }
    return true;
}

bool ValidarChaveAcesso(const QString &chave)
{
    // The format test has to come first, because d.at(43) below needs a full-length key. The check
    // digit, state, year and month, and finally the document follow, and the first failure ends
    // the check.
    const QString d = CaracteresChave(chave);
    if (!FormatoChaveAcesso(d))
        return false;
    // An exception from one of the checks counts as an invalid key and does not reach the caller.
    try {
        int digito = 0;
        if (!CalcularDigitoChave(digito, d.left(43)) || digito != d.at(43).digitValue())
            return false;
        if (!ValidarCodigoUF(d.left(2).toInt()) || !ValidarAnoMes(d.mid(2, 4)))
            return false;
        // The length tells the two kinds apart: ExtrairCNPJCPFChave cuts 11 characters for a CPF
        // and 14 for a CNPJ.
        const QString doc = ExtrairCNPJCPFChave(d);
        return doc.size() == 11 ? CPFValido(doc) : CNPJValido(doc);
    } catch (...) {
        return false;
    }
}

QString FormatarChaveAcesso(const QString &chave)
{
    const QString d = CaracteresChave(chave);
    QString r;
    // Groups of four: a 44-character key becomes eleven groups, and trimmed drops the blank after
    // the last one.
    for (qsizetype i = 0; i < d.size(); i += 4)
        r += d.mid(i, 4) + QLatin1Char(' ');
    return r.trimmed();
}

bool CodigoNumericoPermitido(int codigo, int numero, int tamanho)
{
    if (codigo == numero)
        return false;
    // For lengths other than 7 and 8 the list is empty, and only the comparison with numero
    // applies.
    for (int proibido : CodigosNumericosProibidos(tamanho))
        if (codigo == proibido)
            return false;
    return true;
}

int GerarCodigoNumerico(int numero, int tamanho)
{
    // As many nines as the length, at most nine of them so that the value fits an int. bounded
    // excludes its limit, so length 8 draws from 0 to 99999998.
    const int limite = QString(qBound(1, tamanho, 9), QLatin1Char('9')).toInt();
    int codigo = 0;
    // Draws again until the code is permitted. At length 7 or 8 at most 21 values are refused, the
    // twenty listed and numero, so repeats are rare.
    do {
        codigo = int(QRandomGenerator::global()->bounded(limite));
    } while (!CodigoNumericoPermitido(codigo, numero, tamanho));
    return codigo;
}

QString FormatarNumeroDocumento(const QString &numero)
{
    // "1234" becomes "000001234" and then "000.001.234". A longer number keeps its first nine
    // characters.
    const QString n = PadLeftCorta(numero.trimmed(), 9);
    return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6, 3);
}

QString FormatarNumeroDocumento(qint64 numero) { return FormatarNumeroDocumento(QString::number(numero)); }

QString ExtrairModeloChave(const QString &chave) { return CaracteresChave(chave).mid(20, 2); }

int ExtrairCodigoUFChave(const QString &chave) { return int(NumeroOuZero(CaracteresChave(chave).left(2))); }

int ExtrairSerieChave(const QString &chave)
{
    const QString d = CaracteresChave(chave);
    // Model 59 has its own layout, with nine characters here where the other models have three.
    return int(NumeroOuZero(ExtrairModeloChave(d) == QLatin1String("59") ? d.mid(22, 9) : d.mid(22, 3)));
}

int ExtrairCodigoNumericoChave(const QString &chave)
{
    const QString d = CaracteresChave(chave);
    const QString modeloTexto = ExtrairModeloChave(d);
    bool ok = false;
    const int modelo = modeloTexto.toInt(&ok);
    if (!ok)
        throw ZAZOdAzududiza(QStringLiteral("\"%1\" não é um valor inteiro válido").arg(modeloTexto));
    // Each slice ends at offset 43, just before the check digit: 37 + 6, 36 + 7 and 35 + 8. The
    // seven-digit form matches keys that GerarChaveAcesso builds with a digitoExtra, which sits at
    // offset 35.
    switch (modelo) {
    case 59: return int(NumeroOuZero(d.mid(37, 6)));
    case 62:
    case 66:
    case 99: return int(NumeroOuZero(d.mid(36, 7)));
    default: return int(NumeroOuZero(d.mid(35, 8)));
    }
}

int ExtrairTipoEmissaoChave(const QString &chave)
{
    const QString d = CaracteresChave(chave);
    // The layout of model 59 differs here too, so offset 34 is not read and the result is a fixed
    // 0.
    if (ExtrairModeloChave(d) == QLatin1String("59"))
        return 0;
    return int(NumeroOuZero(d.mid(34, 1)));
}

int ExtrairDigitoChave(const QString &chave)
{
    const QString d = CaracteresChave(chave);
    // Takes the last character whatever the length, so this is the check digit only for a complete
    // key. digitValue gives -1 when that character is not a digit.
    return d.isEmpty() ? 0 : d.back().digitValue();
}

QString ExtrairCNPJCPFChave(const QString &chave)
{
    const QString d = CaracteresChave(chave);
    const int modelo = int(NumeroOuZero(ExtrairModeloChave(d)));
    const int serie = ExtrairSerieChave(d);
    const int tipoEmissao = ExtrairTipoEmissaoChave(d);
    // The 30th character of the key, inside the number field (offsets 25 to 33). It is used only
    // for models 55 and 65 with emission type 3.
    const int digito30 = int(NumeroOuZero(d.mid(29, 1)));
    bool cpf = false;
    // Model 55 with emission type 1 and series 915 holds a CPF, with series 1 a CNPJ. Under
    // emission type 3 the series no longer counts: for models 55 and 65 digito30 decides, and
    // model 57 is then taken as a CPF.
    switch (modelo) {
    case 55:
    case 65: cpf = tipoEmissao == 3 ? digito30 == 2 : (serie >= 910 && serie <= 969); break;
    case 57: cpf = tipoEmissao == 3; break;
    case 58: cpf = serie >= 920 && serie <= 969; break;
    default: break;
    }
    return cpf ? d.mid(9, 11) : d.mid(6, 14);
}

bool XmlEstaAssinado(const QString &xml)
{
    // The usual spelling is found by the plain search, several times faster than the
    // case-blind one; searched from the end, where a document carries its signature.
    return xml.lastIndexOf(u"<Signature") >= 0 || xml.contains(QLatin1String("<signature"), Qt::CaseInsensitive);
}

QString GerarModeloAssinatura(const QString &URI, bool comCertificado, const QString &atributosSignature,
                              TSSLDgst digest, const QString &atributosSignatureValue)
{
    QString metodo, metodoDigest;
    // The signature and digest algorithms are chosen together. A value other than the two named
    // here falls back to SHA-1.
    switch (digest) {
    case dgstSHA256:
        metodo = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
        metodoDigest = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
        break;
    case dgstSHA512:
        metodo = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512");
        metodoDigest = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512");
        break;
    default:
        metodo = QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1");
        metodoDigest = QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1");
        break;
    }
    const QString c14n = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    auto metodoVazio = [](const QString &nome, const QString &algoritmo) {
        return QLatin1Char('<') + nome + QStringLiteral(" Algorithm=\"") + algoritmo + QStringLiteral("\" />");
    };
    // The order of the transforms matters: the enveloped one takes the signature out before the
    // canonical form is digested. An empty URI gives URI="", which in XML-DSig means the whole
    // document. The text arguments go in without escaping, so they must already be valid XML.
    return QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"") + atributosSignature
           + QStringLiteral("><SignedInfo>") + metodoVazio(QStringLiteral("CanonicalizationMethod"), c14n)
           + metodoVazio(QStringLiteral("SignatureMethod"), metodo) + QStringLiteral("<Reference URI=\"")
           + (URI.isEmpty() ? QString() : QLatin1Char('#') + URI) + QStringLiteral("\"><Transforms>")
           + metodoVazio(QStringLiteral("Transform"), QStringLiteral("http://www.w3.org/2000/09/xmldsig#enveloped-signature"))
           + metodoVazio(QStringLiteral("Transform"), c14n) + QStringLiteral("</Transforms>")
           + metodoVazio(QStringLiteral("DigestMethod"), metodoDigest)
           + QStringLiteral("<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue")
           + atributosSignatureValue + QStringLiteral("></SignatureValue><KeyInfo>")
           + (comCertificado ? QStringLiteral("<X509Data><X509Certificate></X509Certificate></X509Data>") : QString())
           + QStringLiteral("</KeyInfo></Signature>");
}

namespace {

// The quoted value after `atributo`, at or after `abertura` (from the start when it is
// empty), in a program text or in UTF-8 bytes alike: the marks looked for are found in
// the bytes where they are in the text, and only the value is converted.
template <typename T>
QString ValorDoAtributoApos(const T &xml, const T &abertura, const T &atributo)
{
    qsizetype inicio = 0;
    if (!abertura.isEmpty()) {
        inicio = xml.indexOf(abertura);
        if (inicio < 0)
            return QString();
    }
    const qsizetype p = xml.indexOf(atributo, inicio);
    if (p < 0)
        return QString();
    // QByteArray searches for a char and QString for a QChar, hence the choice at compile time.
    const auto aspas = [&xml](qsizetype de) {
        if constexpr (std::is_same_v<T, QByteArray>)
            return xml.indexOf('"', de);
        else
            return xml.indexOf(QLatin1Char('"'), de);
    };
    // For "Id=" the position p + 2 is the equals sign, so the next double quote opens the value.
    // In Id="NFe35" with p = 0, a is 3 and b is 9, and five characters from offset 4 are returned.
    const qsizetype a = aspas(p + 2);
    if (a < 0)
        throw EZIDeDFeException(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    const qsizetype b = aspas(a + 1);
    if (b < 0)
        throw EZIDeDFeException(QStringLiteral("Não encontrei inicio do URI: aspas final"));
    if constexpr (std::is_same_v<T, QByteArray>)
        return QString::fromUtf8(xml.mid(a + 1, b - a - 1));
    else
        return xml.mid(a + 1, b - a - 1);
}

QString NomeDoId(const QString &idNome) { return idNome.isEmpty() ? QStringLiteral("Id") : idNome; }

} // namespace

QString ObterURIReferencia(const QString &xml, const QString &elemento, const QString &idNome)
{
    return ValorDoAtributoApos<QString>(xml, elemento.isEmpty() ? QString() : QString(QLatin1Char('<') + elemento),
                                        QString(NomeDoId(idNome) + QLatin1Char('=')));
}

QString ObterURIReferencia(const QByteArray &xml, const QString &elemento, const QString &idNome)
{
    // Without a copy of the whole note in another form.
    return ValorDoAtributoApos<QByteArray>(xml, elemento.isEmpty() ? QByteArray() : QByteArray('<' + elemento.toUtf8()),
                                           QByteArray(NomeDoId(idNome).toUtf8() + '='));
}

QString CalcularHashCSRT(const QString &CSRT, const QString &chave)
{
    // The order of the two texts is part of the result. Base64 is taken over the 20 raw digest
    // bytes, not over their hexadecimal form.
    return QString::fromLatin1(
        QCryptographicHash::hash((CSRT + chave).toUtf8(), QCryptographicHash::Sha1).toBase64());
}

QString ObtemDeclaracaoXML(const QString &xml)
{
    qsizetype i = 0;
    // U+FEFF, the byte order mark, does not count as a space in Qt and needs its own test. What is
    // skipped here is left out of the result.
    while (i < xml.size() && (xml.at(i).isSpace() || xml.at(i) == QChar(0xFEFF)))
        ++i;
    if (!xml.mid(i, 5).startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive))
        return QString();
    const qsizetype f = xml.indexOf(QLatin1String("?>"), i);
    // The + 2 takes in the closing "?>". A declaration that is never closed counts as none.
    return f < 0 ? QString() : xml.mid(i, f + 2 - i);
}

QString ExtrairGrupoComNamespace(const QString &xml, const QString &grupo, const QString &ns)
{
    const QString declaracao = ObtemDeclaracaoXML(xml);
    // The first attempt wants xmlns as the first attribute. The element is then copied unchanged
    // and ns is not used.
    const QString abre = QLatin1Char('<') + grupo + QStringLiteral(" xmlns");
    const QString fecha = QStringLiteral("</") + grupo + QLatin1Char('>');
    QString resultado;
    const qsizetype a = xml.indexOf(abre);
    const qsizetype f = a < 0 ? -1 : xml.indexOf(fecha, a + abre.size());
    if (a >= 0 && f >= 0) {
        resultado = abre + xml.mid(a + abre.size(), f - a - abre.size()) + fecha;
    } else {
        // The first element of that name, with or without a namespace prefix, any letter case.
        const QString nome = QRegularExpression::escape(grupo);
        // Both %1 marks take the same name. The lazy (.*?) stops at the first matching closing
        // tag, and the dot option lets the content run over several lines.
        const QRegularExpression re(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?%1(?:\\s[^>]*)?>(.*?)</(?:[A-Za-z_][\\w.-]*:)?%1\\s*>")
                                        .arg(nome),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        // On a match the opening tag is rewritten, so its prefix and attributes are dropped:
        // <a:grp v="1">x</a:grp> becomes <grp xmlns="..."> with x inside. Prefixes within the
        // content stay as they are.
        const auto m = re.match(xml);
        if (m.hasMatch())
            resultado = QLatin1Char('<') + grupo + QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\">")
                        + m.captured(1) + fecha;
    }
    return resultado.isEmpty() ? QString() : declaracao + resultado;
}

void DefinirFonteMunicipiosIBGE(std::shared_ptr<IFonteMunicipiosIBGE> fonte)
{
    // A null source uninstalls the current one, and later look-ups then throw. Queries already
    // running keep the old source through their own copy.
    std::lock_guard<std::mutex> l(g_travaIBGE);
    g_fonte = std::move(fonte);
}

std::vector<TMunicipioIBGE> VIVIvAZIR::BuscarPorCodigo(int codigo) const
{
    return FonteInstalada()->BuscarPorCodigo(codigo);
}

std::vector<TMunicipioIBGE> VIVIvAZIR::BuscarPorNome(const QString &nome, const QString &uf) const
{
    return FonteInstalada()->BuscarPorNome(nome, uf);
}

// The returned object belongs to g_ibge and must not be deleted. It is shared, so each call
// changes the folder for everyone who holds the pointer.
VIVIvAZIR *ObterIBGECompartilhado(const QString &pasta)
{
    std::lock_guard<std::mutex> l(g_travaIBGE);
    if (!g_ibge)
        g_ibge = std::make_unique<VIVIvAZIR>();
    // Only the folder changes, the file name set earlier is kept: "/a/x.txt" with pasta "/b"
    // becomes "/b/x.txt".
    QString nome = QFileInfo(g_ibge->CacheArquivo()).fileName();
    if (nome.isEmpty())
        nome = QStringLiteral("ZIDeIBGE.txt");
    const QString p = pasta.trimmed().isEmpty() ? PastaPrograma() : pasta;
    g_ibge->setCacheArquivo(QDir(p).filePath(nome));
    return g_ibge.get();
}

void ObterMunicipioPorCodigo(int codigo, QString &municipio, const QString &pasta, bool levantarErros, QString &uf)
{
    // Cleared first, so that an early return or a failure does not leave old values in the
    // caller's variables.
    municipio.clear();
    uf.clear();
    // The first two digits of a municipality code are its state: 4106902 gives 41. An unknown
    // state returns quietly, even with levantarErros.
    if (!ValidarCodigoUF(QString::number(codigo).left(2).toInt()))
        return;
    try {
        const auto achados = ObterIBGECompartilhado(pasta)->BuscarPorCodigo(codigo);
        if (!achados.empty()) {
            municipio = achados.front().Municipio;
            uf = achados.front().UF;
        }
    } catch (const std::exception &e) {
        // Without levantarErros a failed look-up looks the same as a code that was not found: both
        // texts stay empty.
        if (levantarErros)
            throw EZIDeDFeException(QString::fromUtf8(e.what()));
    }
}

int ObterCodigoMunicipioPorNome(const QString &municipio, const QString &uf, const QString &pasta)
{
    // Unlike ObterMunicipioPorCodigo, errors reach the caller here, so 0 means only that nothing
    // was found. Of several matches the first one counts.
    const auto achados = ObterIBGECompartilhado(pasta)->BuscarPorNome(municipio, uf);
    return achados.empty() ? 0 : achados.front().Codigo;
}

QString FormatarNumeroEndereco(bool completar, const QString &numero)
{
    const QString n = numero.trimmed();
    // A number with other characters, such as "12A", comes back only trimmed, and an empty one
    // stays empty instead of turning into zeros.
    if (!completar || n.isEmpty() || Texto::SoNumeros(n, true) != n)
        return n;
    if (n.size() == 1)
        return QStringLiteral("00") + n;
    if (n.size() == 2)
        return QStringLiteral("0") + n;
    return n;
}

} // namespace ZIDeDFeUtil
