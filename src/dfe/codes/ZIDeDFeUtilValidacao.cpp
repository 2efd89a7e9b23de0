// Field validators of the fiscal XML writers (part of the ZIDeDFeUtil module).
#include "dfe/codes/ZIDeDFeUtil.h"
#include "platform/core/Texto.h"

#include "platform/core/ValidadorDocumento.h"

#include <QDate>

#include <atomic>

namespace ZIDeDFeUtil {

namespace {

// Year set through DefinirAnoAtual and shared by the whole process; zero or below means that the
// system date decides. It is atomic because one thread may set it while another validates.
std::atomic<int> g_anoAtual{0};

// Gives the year as 0 to 99, so 2025 becomes 25, which is the form that ValidarNumeroRE and
// ValidarNumeroDrawback compare with the first two digits of their numbers.
int AnoDoisDigitos()
{
    const int ano = g_anoAtual.load();
    return (ano > 0 ? ano : QDate::currentDate().year()) % 100;
}

// Compares the length with what is left after filtering the digits, so one foreign character makes
// it false. An empty text is false too, which callers that accept empty input must handle first.
bool TodosDigitos(const QString &s)
{
    return !s.isEmpty() && Texto::SoNumeros(s, true).size() == s.size();
}

// Codes that ValidarCodigoMunicipio accepts although their last digit does not follow its formula:
// 2201919 ends in 9 where the formula gives 1. The bars on both sides of each code let a search
// match a whole code, or just its beginning.
const QString &MunicipiosAceitos()
{
    static const QString lista = QStringLiteral("|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|");
    return lista;
}

// Codes stand here without leading zeros, as QString::number writes them. A new entry needs its
// bar on each side, or the search no longer finds it.
const QString &ListaServicos()
{
    static const QString lista = QStringLiteral(
        "|101|102|103|104|105|106|107|108|201|302|303|304|305|401|402|403|404|405|406|407|408|409|410|411|412|413|"
        "414|415|416|417|418|419|420|421|422|423|501|502|503|504|505|506|507|508|509|601|602|603|604|605|701|702|"
        "703|704|705|706|707|708|709|710|711|712|713|716|717|718|719|720|721|722|801|802|901|902|903|1001|1002|"
        "1003|1004|1005|1006|1007|1008|1009|1010|1101|1102|1103|1104|1201|1202|1203|1204|1205|1206|1207|1208|"
        "1209|1210|1211|1212|1213|1214|1215|1216|1217|1302|1303|1304|1305|1401|1402|1403|1404|1405|1406|1407|"
        "1408|1409|1410|1411|1412|1413|1501|1502|1503|1504|1505|1506|1507|1508|1509|1510|1511|1512|1513|1514|"
        "1515|1516|1517|1518|1601|1701|1702|1703|1704|1705|1706|1708|1709|1710|1711|1712|1713|1714|1715|1716|"
        "1717|1718|1719|1720|1721|1722|1723|1724|1801|1901|2001|2002|2003|2101|2201|2301|2401|2501|2502|2503|"
        "2504|2601|2701|2801|2901|3001|3101|3201|3301|3401|3501|3601|3701|3801|3901|4001|");
    return lista;
}

// Unlike the service list, these codes are padded to four digits, so a number must be padded the
// same way before the search: 132 is found as 0132.
const QString &ListaPaises()
{
    static const QString lista = QStringLiteral(
        "|9946|0132|7560|0175|0230|0370|0400|0418|0434|0477|0531|0590|0639|0647|0655|0698|0728|0736|0779|0809|"
        "9950|0817|0833|0850|0876|0884|2291|0906|0973|0990|0981|1015|1058|1082|1112|0310|1155|1198|1279|1457|"
        "1414|1490|1511|1546|1376|1538|7889|1589|1600|1635|5118|7412|1651|1694|1732|1775|8885|1830|1872|1902|"
        "1937|1961|1988|1953|1996|2003|2321|7838|2356|2402|6874|2445|2399|2437|2470|2461|2453|2496|2518|7544|"
        "2534|2550|2593|8702|2674|2712|1619|2755|2810|2852|2895|2917|2933|2976|3018|3050|3093|3131|3174|1504|"
        "3379|3255|3298|3344|3310|3417|3450|3514|3557|3573|3611|3654|3727|3697|3751|3794|3832|3867|3913|3999|"
        "1508|3964|4030|4111|4200|4235|4260|4278|4316|4340|4383|4405|4421|4456|4472|4499|4502|4525|4553|4588|"
        "4618|4642|4677|3595|4723|4740|4766|4774|4855|4880|4885|4936|0930|4995|4901|5053|4944|4952|4979|4985|"
        "5010|5070|5088|5177|5215|5258|5282|5312|5355|5380|5428|5487|5568|9970|5665|5738|5754|5780|5800|5452|"
        "5762|5860|5894|5932|5991|6033|6114|6076|9903|6238|6254|6289|6408|6475|6602|6700|6750|6769|6858|6781|"
        "6777|6904|6912|6971|7102|7153|6955|6980|6998|0699|7005|7200|7056|7285|7358|7370|7315|7447|7480|7501|"
        "7595|7600|7641|7676|7706|7722|7765|7803|7919|7820|7951|8001|8109|8052|8150|8206|8230|8249|8273|8281|"
        "8311|8338|8451|8478|5517|8486|8508|8583|8630|8664|8737|8907|6653|8958|");
    return lista;
}

} // namespace

void DefinirAnoAtual(int ano) { g_anoAtual.store(ano); }

// Uses its own array and not TabelaUF, which the two lookups below read, so a code added to one
// does not reach the other. ValidarCodigoMunicipio depends on this array as well.
bool ValidarCodigoUF(int codigo)
{
    static const int codigos[] = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25,
                                  41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17, 90, 91};
    for (int c : codigos)
        if (c == codigo)
            return true;
    return false;
}

// An unknown code gives an empty text, not an error.
QString SiglaDoCodigoUF(int codigo)
{
    for (const TUFInfo &uf : TabelaUF())
        if (uf.Codigo == codigo)
            return uf.Sigla;
    return {};
}

// The comparison is exact, so lower case or surrounding blanks lead to 0, the answer for an
// unknown abbreviation.
int CodigoDaSiglaUF(const QString &sigla)
{
    for (const TUFInfo &uf : TabelaUF())
        if (uf.Sigla == sigla)
            return uf.Codigo;
    return 0;
}

bool ValidarSiglaUF(const QString &sigla)
{
    // Two characters only: a text such as "AC.AL" also occurs in the list.
    return sigla.size() == 2 && ListaSiglasUF().contains(QLatin1Char('.') + sigla + QLatin1Char('.'));
}

bool ValidarCodigoMunicipio(int codigo)
{
    if (codigo == 9999999)
        return true;
    const QString s = QString::number(codigo);
    // Once the first six digits belong to a listed code, the list alone decides: 2201919 passes,
    // while 2201911 is refused although its last digit satisfies the formula below.
    if (s.size() >= 6 && MunicipiosAceitos().contains(QLatin1Char('|') + s.left(6)))
        return MunicipiosAceitos().contains(QLatin1Char('|') + s + QLatin1Char('|'));
    if (s.size() != 7 || !ValidarCodigoUF(s.left(2).toInt()) || s.mid(2, 4) == QLatin1String("0000"))
        return false;
    // The final weight of zero keeps the check digit itself out of the sum. For 3550308 the
    // products are 3, 10, 5, 0, 3 and 0; the 10 counts as 1+0, the sum is 12, and 10 - 2 gives the
    // expected 8.
    static const QString pesos = QStringLiteral("1212120");
    int soma = 0;
    for (int i = 0; i < 7; ++i) {
        int produto = s.at(i).digitValue() * pesos.at(i).digitValue();
        if (produto > 9)
            produto = produto / 10 + produto % 10;
        soma += produto;
    }
    const int resto = soma % 10;
    const int digito = resto == 0 ? 0 : 10 - resto;
    return digito == s.at(6).digitValue();
}

// Returns 1 for a listed country, 0 for an unlisted code whose check digit is right, and -1
// otherwise. For 1007 the sum is 1*4 = 4 and 11 - 4 = 7 matches the last digit, so the result is
// 0.
qint16 ValidarCodigoPais(int codigo)
{
    const QString s = (QStringLiteral("0000") + QString::number(codigo)).right(4);
    if (ListaPaises().contains(QLatin1Char('|') + s + QLatin1Char('|')))
        return 1;
    // A minus sign can end up among the four characters, as -5 becomes 00-5, and has no digit
    // value to calculate with.
    if (!TodosDigitos(s))
        return -1;
    const int soma = s.at(0).digitValue() * 4 + s.at(1).digitValue() * 3 + s.at(2).digitValue() * 2;
    const int r = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both map to 0.
    const int digito = r < 2 ? 0 : 11 - r;
    return digito == s.at(3).digitValue() ? 0 : -1;
}

bool ValidarCodigoListaServico(int codigo)
{
    return ListaServicos().contains(QLatin1Char('|') + QString::number(codigo) + QLatin1Char('|'));
}

bool ValidarInscricaoSuframa(const QString &inscricao)
{
    const QString d = Texto::SoNumeros(inscricao, true);
    // Also guarantees that the reads up to position 8 below stay inside the text.
    if (d.size() < 9)
        return false;
    int soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += d.at(i).digitValue() * (9 - i);
    int verificador = 11 - soma % 11;
    if (verificador > 9)
        verificador = 0;
    return d.at(8).digitValue() == verificador;
}

// Accepts two letters and four digits, such as AB1234. The letters are tested by ASCII range
// because QChar::isLetter would also let accented ones through.
bool ValidarNVE(const QString &nve)
{
    if (nve.size() != 6)
        return false;
    for (int i = 0; i < 2; ++i) {
        const char16_t c = nve.at(i).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    }
    return TodosDigitos(nve.mid(2));
}

bool ValidarNumeroRE(const QString &numero)
{
    // An absent number and the all-zero one pass before any year or sequence test.
    if (numero.isEmpty() || numero == QLatin1String("000000000000"))
        return true;
    if (numero.size() != 12 || !TodosDigitos(numero))
        return false;
    const int yy = AnoDoisDigitos();
    const int ano = numero.left(2).toInt();
    const int sequencia = numero.mid(9, 3).toInt();
    // With 2025 as the current year, the first two digits must be 24 to 26. A sequence of 000 is
    // refused; the digits between year and sequence are free.
    return ano >= yy - 1 && ano <= yy + 1 && sequencia >= 1 && sequencia <= 999;
}

bool ValidarNumeroDrawback(const QString &numero)
{
    QString d = Texto::SoNumeros(numero, true);
    // Drops the first two of eleven digits, so that a year written as 2025 is reduced to 25 and
    // both forms share the tests below.
    if (d.size() == 11)
        d = d.right(9);
    if (d.size() != 9)
        return false;
    const int yy = AnoDoisDigitos();
    const int ano = d.left(2).toInt();
    if (ano < yy - 2 || ano > yy + 2)
        return false;
    return d.at(8).digitValue() == Modulo11(d.left(8), 2, 9);
}

// The two check digits are chained: the second is calculated over the first nineteen digits, which
// include the first check digit.
bool ValidarNumeroRECOPI(const QString &numero)
{
    const QString d = Texto::SoNumeros(numero, true);
    if (d.size() != 20)
        return false;
    return d.at(18).digitValue() == Modulo11(d.left(18), 1, 18)
           && d.at(19).digitValue() == Modulo11(d.left(19), 1, 19);
}

// Only the month is restricted: 2512 passes and 2513 does not, while any two digits serve as the
// year.
bool ValidarAnoMes(const QString &anoMes)
{
    if (anoMes.size() != 4 || !TodosDigitos(anoMes))
        return false;
    const int mes = anoMes.mid(2, 2).toInt();
    return mes >= 1 && mes <= 12;
}

bool ValidarModeloNotaReferenciada(int modelo, double versao)
{
    return versao < 4 ? modelo == 1 : (modelo == 1 || modelo == 2);
}

bool CNPJValido(const QString &documento) { return ValidadorDocumento::cnpj(documento); }

bool CPFValido(const QString &documento) { return ValidadorDocumento::cpf(documento); }

// Letters count towards the length as well as digits, while punctuation does not. Exactly eleven
// characters select the CPF test and any other length the CNPJ test; the validator still receives
// the trimmed text with its punctuation.
bool CNPJouCPFValido(const QString &documento)
{
    const QString d = documento.trimmed();
    QString limpo;
    for (QChar c : d)
        if (c.isLetterOrNumber())
            limpo += c;
    return limpo.size() == 11 ? CPFValido(d) : CNPJValido(d);
}

bool IEValida(const QString &inscricao, const QString &uf)
{
    return ValidadorDocumento::ie(inscricao.trimmed().toUpper(), uf.trimmed().toUpper());
}

QString ValidarGTIN(const QString &gtin) { return ValidadorDocumento::motivoGTIN(gtin); }

} // namespace ZIDeDFeUtil
