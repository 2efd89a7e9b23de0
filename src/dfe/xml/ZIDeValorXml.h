#pragma once

#include "dfe/xml/ZIDeXmlTipos.h"

#include <QString>
#include <QVariant>

// How a field's value becomes the text of its XML element. Shared by the node
// writer and the text generator, which differ only in what they build around it.

struct TValorXmlFormatado
{
    QString Conteudo;
    bool Vazio = false;
    bool DigitosInvalidos = false; // tvDigitos holding anything but digits
    int TamMin = 0;                // sizes to check, widened by the decimal separator
    int TamMax = 0;
};

struct TOpcoesValorXml
{
    bool SuprimirDecimais = false;
    QChar DecimalChar = QLatin1Char('.');
    // The text generator leaves tvLogico, tvDataMDA and tvDecimal7 empty.
    bool SemTiposNovos = false;
};

TValorXmlFormatado FormatarValorXml(TTipoValorXml Tipo, const QVariant &Valor, int Min, int Max,
                                    int Ocorrencia, const TOpcoesValorXml &opcoes);

// The length alert of a field, the one rule of the writer base and of the text
// generator (empty when none): a mandatory empty value with a minimum above 0 is
// "Nenhum valor informado"; otherwise the text as written, counted in characters
// as the schemas count them, is too short from two characters up when below the
// minimum, and too long above the maximum. A value shown after the alert.
QString AlertaTamanhoXml(const TValorXmlFormatado &f, const QString &escrito, int Min, int Ocorrencia,
                         const QVariant &Valor);

// The characters of a text (code points: a surrogate pair counts once).
qsizetype QuantidadeDeCaracteres(const QString &texto);

// The value in its own text form, as shown after an alert.
QString TextoDoValorXml(const QVariant &v);

// Decimal places of a tvDecimalN type; -1 for the other types.
int CasasDoTipoXml(TTipoValorXml t);

// Text helpers of every family's writer.
namespace EscritaXml {
// The ASCII digits of the text, in order ("" when there are none).
QString SomenteNumeros(const QString &texto);
// Not empty once trimmed.
bool Presente(const QString &texto);
} // namespace EscritaXml
