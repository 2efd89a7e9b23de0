#include "nfe/xml/NFeXmlWriterApoio.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace NFeApoio {

namespace {

struct UF {
    int codigo;
    const char *sigla;
};
constexpr UF kUFs[] = {{12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"},
                       {32, "ES"}, {52, "GO"}, {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"},
                       {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"}, {33, "RJ"}, {24, "RN"}, {43, "RS"},
                       {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"}};

const QString kListaSiglasUF =
    QStringLiteral(".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.");

const QString kMunicipiosAceitos =
    QStringLiteral("|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|");

const QString kPaises = QStringLiteral(
    "|9946|0132|7560|0175|0230|0370|0400|0418|0434|0477|0531|0590|0639|0647|0655|0698|0728|0736|0779|0809"
    "|9950|0817|0833|0850|0876|0884|2291|0906|0973|0990|0981|1015|1058|1082|1112|0310|1155|1198|1279|1457"
    "|1414|1490|1511|1546|1376|1538|7889|1589|1600|1635|5118|7412|1651|1694|1732|1775|8885|1830|1872|1902"
    "|1937|1961|1988|1953|1996|2003|2321|7838|2356|2402|6874|2445|2399|2437|2470|2461|2453|2496|2518|7544"
    "|2534|2550|2593|8702|2674|2712|1619|2755|2810|2852|2895|2917|2933|2976|3018|3050|3093|3131|3174|1504"
    "|3379|3255|3298|3344|3310|3417|3450|3514|3557|3573|3611|3654|3727|3697|3751|3794|3832|3867|3913|3999"
    "|1508|3964|4030|4111|4200|4235|4260|4278|4316|4340|4383|4405|4421|4456|4472|4499|4502|4525|4553|4588"
    "|4618|4642|4677|3595|4723|4740|4766|4774|4855|4880|4885|4936|0930|4995|4901|5053|4944|4952|4979|4985"
    "|5010|5070|5088|5177|5215|5258|5282|5312|5355|5380|5428|5487|5568|9970|5665|5738|5754|5780|5800|5452"
    "|5762|5860|5894|5932|5991|6033|6114|6076|9903|6238|6254|6289|6408|6475|6602|6700|6750|6769|6858|6781"
    "|6777|6904|6912|6971|7102|7153|6955|6980|6998|0699|7005|7200|7056|7285|7358|7370|7315|7447|7480|7501"
    "|7595|7600|7641|7676|7706|7722|7765|7803|7919|7820|7951|8001|8109|8052|8150|8206|8230|8249|8273|8281"
    "|8311|8338|8451|8478|5517|8486|8508|8583|8630|8664|8737|8907|6653|8958|");

QString Zeros(qint64 valor, int tamanho)
{
    // Zero-padded on the left and cut to its leftmost characters when longer.
    return QString::number(valor).rightJustified(tamanho, QLatin1Char('0'), true);
}

bool SoDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// CPF (11 digits) or CNPJ (14 digits) with both modulo-11 check digits right.
bool DocumentoValido(const QString &doc)
{
    const int pesoMax = doc.size() == 14 ? 9 : 11;
    const auto digito = [pesoMax](const QString &corpo) {
        int soma = 0, peso = 2;
        for (int i = corpo.size() - 1; i >= 0; --i) {
            soma += corpo.at(i).digitValue() * peso;
            peso = peso >= pesoMax ? 2 : peso + 1;
        }
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    if ((doc.size() != 11 && doc.size() != 14) || !SoDigitos(doc))
        return false;
    const QString corpo = doc.left(doc.size() - 2);
    const int d1 = digito(corpo);
    const int d2 = digito(corpo + QString::number(d1));
    return doc.at(doc.size() - 2).digitValue() == d1 && doc.back().digitValue() == d2;
}

int AnoCorrente2() { return QDate::currentDate().year() % 100; }

FuncaoIEValida &HookIE()
{
    static FuncaoIEValida f;
    return f;
}
FuncaoCodigoMunicipioPorNome &HookPorNome()
{
    static FuncaoCodigoMunicipioPorNome f;
    return f;
}
FuncaoMunicipioPorCodigo &HookPorCodigo()
{
    static FuncaoMunicipioPorCodigo f;
    return f;
}

} // namespace

QString SomenteNumeros(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

int Modulo11(const QString &digitos, int primeiroPeso, int ultimoPeso)
{
    int soma = 0;
    int peso = primeiroPeso;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso >= ultimoPeso ? primeiroPeso : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool CodigoNumericoPermitido(int codigo, int numero)
{
    if (codigo == numero || codigo == 0)
        return false;
    for (int d = 1; d <= 9; ++d)
        if (codigo == d * 11111111)
            return false;
    // Eight consecutive ascending digits, wrapping from 9 to 0.
    for (int inicio = 0; inicio <= 9; ++inicio) {
        int run = 0;
        for (int k = 0; k < 8; ++k)
            run = run * 10 + (inicio + k) % 10;
        if (codigo == run)
            return false;
    }
    return true;
}

int GerarCodigoNumerico(int numero)
{
    int codigo;
    do
        codigo = int(QRandomGenerator::global()->bounded(99999999));
    while (!CodigoNumericoPermitido(codigo, numero));
    return codigo;
}

QString GerarChaveAcesso(int cUF, const QDateTime &dataEmissao, const QString &cnpjCpf, int serie,
                         int numero, int tipoEmissao, int codigoNumerico, int modelo)
{
    if (codigoNumerico == -1)
        codigoNumerico = 0;
    if (codigoNumerico == 0)
        codigoNumerico = GerarCodigoNumerico(numero);
    else if (codigoNumerico < -1)
        codigoNumerico = 0;
    const QDate d = dataEmissao.date().isValid() ? dataEmissao.date() : QDate(1899, 12, 30);
    QString doc = SomenteNumeros(cnpjCpf).rightJustified(14, QLatin1Char('0'), true);
    QString chave = Zeros(cUF, 2) + d.toString(QStringLiteral("yyMM")) + doc + Zeros(modelo, 2) +
                    Zeros(serie, 3) + Zeros(numero, 9) + Zeros(tipoEmissao, 1) + Zeros(codigoNumerico, 8);
    return chave + QString::number(Modulo11(chave, 2, 9));
}

int ExtrairDigitoChave(const QString &chave)
{
    const QString d = SomenteNumeros(chave);
    return d.isEmpty() ? 0 : d.right(1).toInt();
}

int ExtrairCodigoNumericoChave(const QString &chave)
{
    const QString d = SomenteNumeros(chave);
    const int modelo = d.mid(20, 2).toInt();
    if (modelo == 59)
        return d.mid(37, 6).toInt();
    if (modelo == 62 || modelo == 66 || modelo == 99)
        return d.mid(36, 7).toInt();
    return d.mid(35, 8).toInt();
}

bool ValidarChaveAcesso(const QString &chave)
{
    const QString d = SomenteNumeros(chave);
    if (d.size() != 44)
        return false;
    static const QString pesos = QStringLiteral("4329876543298765432987654329876543298765432");
    int soma = 0;
    for (int i = 0; i < 43; ++i)
        soma += d.at(i).digitValue() * pesos.at(i).digitValue();
    const int dv = soma % 11 < 2 ? 0 : 11 - soma % 11;
    if (dv != d.at(43).digitValue())
        return false;
    if (!ValidarCodigoUF(d.left(2).toInt()) || !ValidarAnoMes(d.mid(2, 4)))
        return false;
    // The issuer's document: a CPF only in the NF-e/NFC-e series 910-969 (or digit 30 in SCAN).
    const int modelo = d.mid(20, 2).toInt();
    const int serie = d.mid(22, 3).toInt();
    const int tpEmis = d.mid(34, 1).toInt();
    bool cpf = false;
    if (modelo == 55 || modelo == 65)
        cpf = tpEmis == 3 ? d.mid(29, 1).toInt() == 2 : (serie >= 910 && serie <= 969);
    else if (modelo == 57)
        cpf = tpEmis == 3;
    else if (modelo == 58)
        cpf = serie >= 920 && serie <= 969;
    return cpf ? DocumentoValido(d.mid(9, 11)) : DocumentoValido(d.mid(6, 14));
}

bool ValidarCodigoUF(int codigo)
{
    if (codigo == 90 || codigo == 91)
        return true;
    for (const UF &u : kUFs)
        if (u.codigo == codigo)
            return true;
    return false;
}

bool ValidarSiglaUF(const QString &sigla)
{
    return !sigla.isEmpty() && kListaSiglasUF.contains(QLatin1Char('.') + sigla + QLatin1Char('.'));
}

bool ValidarCodigoMunicipio(int codigo)
{
    if (codigo == 9999999)
        return true;
    const QString s = QString::number(codigo);
    if (s.size() >= 6 && kMunicipiosAceitos.contains(QLatin1Char('|') + s.left(6)))
        return kMunicipiosAceitos.contains(QLatin1Char('|') + s + QLatin1Char('|'));
    if (s.size() != 7 || !ValidarCodigoUF(s.left(2).toInt()) || s.mid(2, 4) == QLatin1String("0000"))
        return false;
    static const QString pesos = QStringLiteral("1212120");
    int soma = 0;
    for (int i = 0; i < 7; ++i) {
        int p = s.at(i).digitValue() * pesos.at(i).digitValue();
        soma += p > 9 ? p / 10 + p % 10 : p;
    }
    const int dv = soma % 10 == 0 ? 0 : 10 - soma % 10;
    return dv == s.at(6).digitValue();
}

int ValidarCodigoPais(int codigo)
{
    const QString s = (QStringLiteral("0000") + QString::number(codigo)).right(4);
    if (kPaises.contains(QLatin1Char('|') + s + QLatin1Char('|')))
        return 1;
    if (!SoDigitos(s))
        return -1;
    const int soma = s.at(0).digitValue() * 4 + s.at(1).digitValue() * 3 + s.at(2).digitValue() * 2;
    const int r = soma % 11;
    const int dv = r < 2 ? 0 : 11 - r;
    return s.at(3).digitValue() == dv ? 0 : -1;
}

bool ValidarAnoMes(const QString &aamm)
{
    if (aamm.size() != 4 || !SoDigitos(aamm))
        return false;
    const int mes = aamm.mid(2, 2).toInt();
    return mes >= 1 && mes <= 12;
}

bool ValidarModeloNotaReferenciada(int modelo, double versao)
{
    return versao < 4 ? modelo == 1 : (modelo == 1 || modelo == 2);
}

bool ValidarInscricaoSuframa(const QString &isuf)
{
    const QString d = SomenteNumeros(isuf);
    if (d.size() < 9)
        return false;
    int soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += d.at(i).digitValue() * (9 - i);
    int dv = 11 - soma % 11;
    if (dv > 9)
        dv = 0;
    return d.at(8).digitValue() == dv;
}

bool ValidarNVE(const QString &nve)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]{2}[0-9]{4}$"));
    return re.match(nve).hasMatch();
}

bool ValidarNumeroRE(const QString &nre)
{
    if (nre.isEmpty() || nre == QLatin1String("000000000000"))
        return true;
    if (nre.size() != 12 || !SoDigitos(nre))
        return false;
    const int ano = nre.left(2).toInt();
    const int yy = AnoCorrente2();
    const int seq = nre.mid(9, 3).toInt();
    return ano >= yy - 1 && ano <= yy + 1 && seq >= 1 && seq <= 999;
}

bool ValidarNumeroDrawback(const QString &numero)
{
    QString d = SomenteNumeros(numero);
    if (d.size() == 11)
        d = d.right(9);
    if (d.size() != 9)
        return false;
    const int ano = d.left(2).toInt();
    const int yy = AnoCorrente2();
    return ano >= yy - 2 && ano <= yy + 2 && d.at(8).digitValue() == Modulo11(d.left(8), 2, 9);
}

bool ValidarNumeroRECOPI(const QString &numero)
{
    const QString d = SomenteNumeros(numero);
    if (d.size() != 20)
        return false;
    return d.at(18).digitValue() == Modulo11(d.left(18), 1, 18) &&
           d.at(19).digitValue() == Modulo11(d.left(19), 1, 19);
}

QString ValidarGTIN(const QString &gtin)
{
    const QString g = gtin.trimmed();
    if (!SoDigitos(g))
        return QStringLiteral("GTIN deve conter apenas dígitos");
    if (g.size() != 8 && g.size() != 12 && g.size() != 13 && g.size() != 14)
        return QStringLiteral("GTIN com tamanho inválido");
    int soma = 0;
    // Weights 3,1,3,1... from the right, excluding the check digit.
    for (int i = g.size() - 2, k = 0; i >= 0; --i, ++k)
        soma += g.at(i).digitValue() * (k % 2 == 0 ? 3 : 1);
    const int dv = (10 - soma % 10) % 10;
    if (dv != g.back().digitValue())
        return QStringLiteral("Dígito verificador do GTIN inválido");
    return {};
}

QString FormatarNumeroEndereco(bool ajustar, const QString &numero)
{
    const QString n = numero.trimmed();
    if (ajustar && SoDigitos(n)) {
        if (n.size() == 1)
            return QStringLiteral("00") + n;
        if (n.size() == 2)
            return QStringLiteral("0") + n;
    }
    return n;
}

QString FusoHorarioUF(int cUF)
{
    switch (cUF) {
    case 12: // AC
        return QStringLiteral("-05:00");
    case 13: // AM
    case 51: // MT
    case 50: // MS
    case 11: // RO
    case 14: // RR
        return QStringLiteral("-04:00");
    default:
        return QStringLiteral("-03:00");
    }
}

QString DataHoraSemFuso(const QDateTime &dh)
{
    const QDateTime d = dh.isValid() ? dh : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString DataHoraComFuso(const QDateTime &dh, int cUF)
{
    return DataHoraSemFuso(dh) + FusoHorarioUF(cUF);
}

void DefinirIEValida(FuncaoIEValida f) { HookIE() = std::move(f); }

void DefinirTabelaMunicipios(FuncaoCodigoMunicipioPorNome porNome, FuncaoMunicipioPorCodigo porCodigo)
{
    HookPorNome() = std::move(porNome);
    HookPorCodigo() = std::move(porCodigo);
}

bool IEValida(const QString &ie, const QString &uf) { return !HookIE() || HookIE()(ie, uf); }

int ObterCodigoMunicipioPorNome(const QString &nome, const QString &uf, const QString &pasta)
{
    return HookPorNome() ? HookPorNome()(nome, uf, pasta) : 0;
}

void ObterMunicipioPorCodigo(int codigo, const QString &pasta, QString &nome, QString &uf)
{
    nome.clear();
    uf.clear();
    if (HookPorCodigo() && ValidarCodigoUF(QString::number(codigo).left(2).toInt()))
        HookPorCodigo()(codigo, pasta, nome, uf);
}

} // namespace NFeApoio
