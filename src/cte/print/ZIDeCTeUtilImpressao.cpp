/*
 * Turns the numbers, dates, documents, postal codes and telephones of the CT-e printouts into text
 * through free functions. Both FormatarValor overloads end in the Formata template, which takes
 * its mask from Mascara, and FormatarFone picks a form by digit count and lets Preenche fill it.
 * The access key, the screen resolution and the scale go straight to shared dfe code, so a
 * resolution set here is held there and not in this namespace.
 */
#include "cte/print/ZIDeCTeUtilImpressao.h"

#include "cte/model/CTeClasses.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/print/ZIDeUtilImpressao.h"


namespace cte::ImpressaoCTe {

namespace {


const QString kPadrao = QStringLiteral(",0.00");

// Fills the form's "*" with the digits left to right; literals after the last
// digit are dropped.
QString Preenche(const QString &forma, const QString &digitos)
{
    // The digit count is tested before each character of the form, so a separator is written only
    // while a digit still follows: "1234567" under "****-****" gives "1234-567", and "1234" gives
    // "1234" without the hyphen.
    QString r;
    int i = 0;
    for (QChar c : forma) {
        if (i >= digitos.size())
            break;
        if (c == QLatin1Char('*'))
            r += digitos.at(i++);
        else
            r += c;
    }
    return r;
}

template <class T>
QString Formata(T valor, bool acimaDe999, int indice)
{
    const QString m = Mascara(indice);
    const QString r = ZIDeUtilImpressao::FormatFloatBr(valor, m);
    // Only a mask with a comma asks for thousands, so "#00%" keeps its first result however large
    // the value is.
    if (acimaDe999 && m.contains(QLatin1Char(',')) && !r.contains(QLatin1Char('.')))
        return ZIDeUtilImpressao::FormatFloatBr(valor, kPadrao);
    return r;
}

} // namespace

QString NumeroFormatado(int numero)
{
    return ZIDeUtilImpressao::FormatFloatBr(Currency(numero), QStringLiteral("000,000,000"));
}

QString DescricaoPDF(const TCTe &cte)
{
    return QStringLiteral("Número:") + NumeroFormatado(cte.ide.nCT) + QStringLiteral("; Data de emissão: ")
        + cte.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("; Destinatário: ") + cte.dest.xNome
        + QStringLiteral("; CNPJ: ") + cte.dest.CNPJCPF;
}

QString Mascara(int indice)
{
    static const QString mascaras[] = {
        QStringLiteral("#,##0.00"),
        QStringLiteral("#,###,##0.00"),
        QStringLiteral("###,###,##0.00"),
        QStringLiteral("#,###,###,##0.00"),
        QStringLiteral("#,###,###,###,##0.00"),
        QStringLiteral("###,###,###,###,##0.00"),
        QStringLiteral(",0.000"),
        QStringLiteral(",0.0000"),
        QStringLiteral("#00%"),
    };
    // The lower bound is needed because FormatarValor passes -1 when the caller names no mask;
    // that must reach the default and not index the table.
    return indice >= 0 && indice < int(std::size(mascaras)) ? mascaras[indice] : kPadrao;
}

QString FormatarValor(Currency valor, int mascara) { return Formata(valor, valor > Currency(999), mascara); }

QString FormatarValor(double valor, int mascara) { return Formata(valor, valor > 999, mascara); }

QString FormatarDataHora(const QDateTime &data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

QString FormatarCNPJouCPF(const QString &documento)
{
    QString s;
    // Letters count as well as digits, so a CNPJ containing letters still reaches 14 characters
    // and gets its punctuation.
    for (QChar c : documento)
        if (c.isLetterOrNumber())
            s += c;
    if (s.size() == 11)
        return s.mid(0, 3) + QLatin1Char('.') + s.mid(3, 3) + QLatin1Char('.') + s.mid(6, 3) + QLatin1Char('-')
            + s.mid(9, 2);
    if (s.size() == 14)
        return s.mid(0, 2) + QLatin1Char('.') + s.mid(2, 3) + QLatin1Char('.') + s.mid(5, 3) + QLatin1Char('/')
            + s.mid(8, 4) + QLatin1Char('-') + s.mid(12, 2);
    return documento;
}

QString FormatarCEP(int cep)
{
    QString s = QString::number(cep);
    // An int carries no leading zeros, so 1310100 is padded to "01310100" and prints "01310-100".
    // Exactly five digits are read as the first part alone: 13015 becomes "13015000" and prints
    // "13015-000".
    if (s.size() == 5)
        s += QStringLiteral("000");
    else
        s = s.rightJustified(8, QLatin1Char('0'));
    return s.left(5) + QLatin1Char('-') + s.mid(5);
}

QString FormatarFone(const QString &fone)
{
    QString d = ZIDeUtilImpressao::OnlyNumber(fone);
    // The zeros must go before the digits are counted, since the count chooses the form:
    // "01133334444" has 11 digits as typed, but is left with 10 and prints "(11)3333-4444".
    while (d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    if (d.isEmpty())
        return {};
    QString forma;
    switch (d.size()) {
    case 9: forma = QStringLiteral("*****-****"); break;
    case 10: forma = QStringLiteral("(**)****-****"); break;
    case 11: forma = QStringLiteral("(**)*****-****"); break;
    case 12: forma = QStringLiteral("+**(**)****-****"); break;
    default: forma = d.size() > 12 ? QStringLiteral("+**(**)*****-****") : QStringLiteral("****-****"); break;
    }
    return Preenche(forma, d);
}

QString FormatarChave(const QString &chave) { return ZIDeDFeUtil::FormatarChaveAcesso(chave); }

double DpiTela() { return TDFeReportFortes::DpiTela(); }

void DefinirDpiTela(double dpi) { TDFeReportFortes::DefinirDpiTela(dpi); }

double FatorEscala(const TZIDeDFeReport &config) { return TDFeReportFortes::FatorEscala(config); }

} // namespace cte::ImpressaoCTe
