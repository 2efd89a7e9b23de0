// Document and code validation of the toolbox: CNPJ/CPF, CEP, phones, state
// registrations, e-mail, EAN-13, access keys, the recipient's IE indicator,
// the CFOP/CST adjustment and the scale models.
#include "app/QVBase.h"

#include "platform/core/ValidadorDocumento.h"
#include "platform/core/Texto.h"

#include <QComboBox>

namespace {

std::function<TRegraCFOPCST()> &fonteRegra()
{
    // A local static is built on first use, so a source can be installed even during the start-up
    // of other static objects.
    static std::function<TRegraCFOPCST()> fonte;
    return fonte;
}

} // namespace

QString TQVBase::LimpaDocumento(const QString &texto)
{
    // Capitals come first because the removals below match capital letters only.
    QString r = Texto::TiraAcentos(texto, true);
    for (QChar c : {QLatin1Char('/'), QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('I'), QLatin1Char('O'),
                    QLatin1Char('U'), QLatin1Char('Q'), QLatin1Char('F')})
        r.remove(c);
    return r;
}

QString TQVBase::FormataCNPJCPF(const QString &texto)
{
    // Cleaning comes before measuring, since the length alone picks the mask: "12345678000195"
    // becomes "12.345.678/0001-95". Check digits are not verified, and any other length gives an
    // empty text.
    const QString d = LimpaDocumento(texto);
    if (d.size() == 14)
        return d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12, 2);
    if (d.size() == 11)
        return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
    return QString();
}

QString TQVBase::Contagem(qint64 n, const QString &singular, const QString &plural)
{
    // Zero takes the plural; -1 takes the singular like 1.
    return QString::number(n) + QLatin1Char(' ') + (n == 1 || n == -1 ? singular : plural);
}

QString TQVBase::FormataCEP(qint64 cep)
{
    // Restores the zeros an integer cannot keep: 1310100 becomes "01310100" and then "01310-100".
    const QString t = QString::number(cep).rightJustified(8, QLatin1Char('0'));
    return t.left(5) + '-' + t.mid(5, 3);
}

QString TQVBase::FormataTelefone(const QString &texto)
{
    QString d = Texto::SoNumeros(texto, false);
    if (d == QLatin1String("0"))
        d.clear();
    // Must come before the length cases: "08001234567" has eleven digits and would otherwise come
    // out as "(80) 0123-4567". These numbers are returned as typed.
    if (d.startsWith(QLatin1String("0800")))
        return texto;
    switch (d.size()) {
    case 8:
        return d.mid(0, 4) + '-' + d.mid(4, 4);
    case 9:
        return d.mid(0, 5) + '-' + d.mid(5, 4);
    case 10:
        return '(' + d.mid(0, 2) + ") " + d.mid(2, 4) + '-' + d.mid(6, 4);
    case 11:
        // Eleven digits are ambiguous. A leading zero is a trunk prefix and is dropped, so
        // "01133334444" gives "(11) 3333-4444"; otherwise the number has nine digits, so
        // "11933334444" gives "(11) 93333-4444".
        if (d.startsWith(QLatin1Char('0')))
            return '(' + d.mid(1, 2) + ") " + d.mid(3, 4) + '-' + d.mid(7, 4);
        return '(' + d.mid(0, 2) + ") " + d.mid(2, 5) + '-' + d.mid(7, 4);
    case 12:
        // The first of twelve digits is dropped whatever it is: "011933334444" gives "(11)
        // 93333-4444".
        return '(' + d.mid(1, 2) + ") " + d.mid(3, 5) + '-' + d.mid(8, 4);
    default:
        return QString();
    }
}

bool TQVBase::ValidaCNPJCPF(const QString &texto, bool permiteVazio)
{
    // Only 14 cleaned characters select CNPJ; every other length, empty included, is judged as a
    // CPF. The validator receives the original text, not the cleaned one.
    const auto tipo = LimpaDocumento(texto).size() == 14 ? ValidadorDocumento::Tipo::CNPJ
                                                         : ValidadorDocumento::Tipo::CPF;
    return ValidadorDocumento::valida(tipo, texto, QString(), permiteVazio);
}

bool TQVBase::ValidaIE(const QString &ie, const QString &uf, bool permiteVazio)
{
    if (permiteVazio && Texto::TextoVazio(ie))
        return true;
    const QString ufMaiuscula = Texto::MaiusculaUTF8(uf);
    QString doc = Texto::SoNumeros(ie, false);
    // A São Paulo rural producer's registration keeps its leading "P".
    const QString aparado = ie.trimmed();
    // Keeping only digits has dropped the letter, so it is put back: "p123" with "sp" is checked
    // as "P123". For other states the letter stays out.
    if (ufMaiuscula.trimmed() == QLatin1String("SP") && aparado.startsWith(QLatin1Char('P'), Qt::CaseInsensitive))
        doc.prepend(QLatin1Char('P'));
    return ValidadorDocumento::valida(ValidadorDocumento::Tipo::IE, doc, ufMaiuscula, permiteVazio);
}

bool TQVBase::ValidaEmail(const QString &texto, bool permiteVazio)
{
    const QString s = Texto::LimpaTexto(texto, false);
    if (s.isEmpty() && permiteVazio)
        return true;
    // Checks only that both characters occur, in any order or position. Empty text without the
    // flag fails here too.
    return s.contains(QLatin1Char('@')) && s.contains(QLatin1Char('.'));
}

bool TQVBase::ValidaEAN13(const QString &texto)
{
    try {
        const QString s = Texto::Apara(texto);
        if (s.size() != 13)
            return false;
        int soma = 0;
        // Digits weigh 1 and 3 alternately from the left. For "1234567890128" the sum is 26 + 3 ×
        // 22 = 92, its last digit is 2, and the check digit is 10 - 2 = 8, which matches.
        for (int i = 0; i < 12; ++i)
            soma += Texto::SoNumerosInt(s.at(i)) * (i % 2 == 0 ? 1 : 3);
        const int c = soma % 10;
        const int verificador = c == 0 ? 0 : 10 - c;
        return Texto::SoNumerosInt(s.at(12)) == verificador;
    } catch (...) {
        return false;
    }
}

bool TQVBase::ValidaChaveAcesso(const QString &texto, bool permiteVazio)
{
    // Blanks, dots, hyphens and slashes are how keys are shown; the key itself
    // is digits, with capital letters where an alphanumeric CNPJ sits.
    QString d = ValidadorDocumento::caracteresChave(texto);
    // A lone "0" is taken as an empty key, so that permiteVazio applies to it.
    if (d == QLatin1String("0"))
        d.clear();
    if (d.isEmpty() && permiteVazio)
        return true;
    return ValidadorDocumento::chaveAcesso(d);
}

void TQVBase::SelecionaIndIEDest(QComboBox *combo, const QString &cnpj, const QString &cpf,
                                 const QString &ie, const QString &uf)
{
    // A valid registration selects 1; otherwise a CNPJ selects 2 and a CPF selects 9. With both
    // documents filled the CPF test runs last and decides; with neither the combo keeps its
    // selection.
    if (!cnpj.isEmpty())
        SelecionaIDCombo(combo, ValidaIE(ie, uf, false) ? 1 : 2);
    if (!cpf.isEmpty())
        SelecionaIDCombo(combo, ValidaIE(ie, uf, false) ? 1 : 9);
}

void TQVBase::setFonteRegraCFOPCST(std::function<TRegraCFOPCST()> fonte)
{
    fonteRegra() = std::move(fonte);
}

void TQVBase::ConverteCFOPCST(int cfop, int cst, int idDest, int tpNF, int modelo, int &cfopSaida, int &cstSaida)
{
    // The source is asked on each call, so a changed setting takes effect at once. Calling an
    // empty std::function would throw, hence the test; the default rule leaves both codes
    // unchanged.
    const TRegraCFOPCST regra = fonteRegra() ? fonteRegra()() : TRegraCFOPCST{};
    ConverteCFOPCST(cfop, cst, idDest, tpNF, modelo, cfopSaida, cstSaida, regra);
}

void TQVBase::ConverteCFOPCST(int cfop, int cst, int idDest, int tpNF, int modelo, int &cfopSaida,
                              int &cstSaida, const TRegraCFOPCST &regra)
{
    // With the switch off, the codes pass through untouched, whatever the other arguments say.
    if (!regra.automatico) {
        cfopSaida = cfop;
        cstSaida = cst;
        return;
    }
    // Each step works on the result of the one before, so their order matters. With 5401, tpNF 1,
    // idDest 2 and CRT 1, step 1 gives 5405, step 2 leaves it, step 3 gives 6404 and step 4 sets
    // 500.
    int r = cfop;
    // Step 1 still reads the incoming code: 5910 becomes 5102 with 103, 5405 with 500, and stays
    // 5910 with anything else.
    int c = cst;
    // Replaces at most once per table: the first match returns, so a new value is not looked up
    // again in the same table.
    auto troca = [&r](std::initializer_list<std::pair<int, int>> tabela) {
        for (const auto &[de, para] : tabela) {
            if (r == de) {
                r = para;
                return;
            }
        }
    };

    // 1. fixed remaps
    if (r == 5910)
        r = c == 103 ? 5102 : c == 500 ? 5405 : r;
    else if (r == 6910)
        r = c == 103 ? 6102 : c == 500 ? 6404 : r;
    else
        troca({{5401, 5405}, {5403, 5405}, {5655, 5656}, {6401, 6404}, {6403, 6404}, {6655, 6656}});

    // 2. direction
    if (tpNF == 0)
        troca({{5101, 1102}, {5102, 1102}, {5405, 1403}, {6101, 2102}, {6102, 2102}, {6404, 2403}});
    else
        troca({{1102, 5102}, {1403, 5405}, {5505, 5405}, {2102, 6102}, {2403, 6404}});

    // 3. destination
    if (idDest == 1)
        troca({{2102, 1102}, {2403, 1403}, {6101, 5101}, {6102, 5102}, {6124, 5124}, {6404, 5405},
               {6553, 5553}, {6656, 5656}, {6902, 5902}});
    else
        troca({{1102, 2102}, {1403, 2403}, {5101, 6101}, {5102, 6102}, {5124, 6124}, {5405, 6404},
               {5553, 6553}, {5656, 6656}, {5902, 6902}});

    // Evaluated after the destination step, on the final CFOP, and covers both forms that step may
    // leave.
    const bool combustivel = r == 5656 || r == 6656;
    if (RegimeSimples(regra.crtEmissor)) {
        // 4. CSOSN by CFOP
        switch (r) {
        // These CFOPs set the code regardless of the one received; for example 5102 with tpNF 0
        // and idDest 1 becomes 1102 and gets 102.
        case 1102: case 1403: case 2102: case 2403: case 5101: case 5902: case 6101: case 6902:
            c = 102;
            break;
        case 5102: case 6102:
            c = 103;
            break;
        case 5405: case 5656: case 6404:
            c = 500;
            break;
        // Other CFOPs keep the incoming code, subject to the floor below.
        default:
            break;
        }
        // 5. fuel and the floor of the CSOSN codes
        if (combustivel)
            c = modelo == 55 ? 61 : modelo == 65 ? 500 : c;
        // A code of 100 or less belongs to the CST range and is replaced by 103 under the
        // simplified regimes. Fuel is exempt, or its 61 would be overwritten.
        if (c <= 100 && !combustivel)
            c = 103;
    } else {
        if (combustivel)
            c = 61;
        // The opposite case: a CSOSN such as 102 has no place under the other regimes and becomes
        // 0.
        if (c > 100 && !combustivel)
            c = 0;
    }
    cfopSaida = r;
    cstSaida = c;
}

const QStringList &TQVBase::NomesModelosBalanca()
{
    // The order must match TModeloBalanca, because a position in this list is cast directly to the
    // enum and is what the settings store. Add new models to both in the same place.
    static const QStringList nomes = {
        "Nenhum", "Filizola", "Toledo", "Toledo2090", "Toledo2180", "Urano", "LucasTec", "Magna",
        "Digitron", "Magellan", "UranoPOP", "Lider", "Rinnert", "Muller", "Saturno", "AFTS", "Generica",
        "Libratek", "Micheletti", "Alfa", "Toledo9091_8530_8540", "WeightechWT1000", "MarelCG62XL",
        "WeightechWT3000_ABS", "Toledo2090N", "ToledoBCS21", "Precision", "Digitron_UL",
        "LibratekWT3000IR", "ToledoTi420", "WeightechWT27R_ETH", "Capital", "Marte", "LenkeLK2500",
        "WeighTRUTest", "UranoUDC", "Siciliano",
    };
    return nomes;
}

void TQVBase::CarregaModelosBalanca(QComboBox *combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->clearEditText();
    const QStringList &nomes = NomesModelosBalanca();
    // The position is stored as item data, so PegaIDCombo and SelecionaIDCombo work with the
    // model's ordinal.
    for (int i = 0; i < nomes.size(); ++i)
        combo->addItem(nomes.at(i), i);
}

TModeloBalanca TQVBase::ModeloBalancaPorIndice(int indice)
{
    // The limit is the length of the name list, so an enum value without a name is refused as
    // well.
    if (indice < 0 || indice >= NomesModelosBalanca().size())
        throw EQVBase("Modelo de balança não reconhecido.");
    return static_cast<TModeloBalanca>(indice);
}
