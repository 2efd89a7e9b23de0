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

// The value in its own text form, as shown after an alert.
QString TextoDoValorXml(const QVariant &v);

// Decimal places of a tvDecimalN type; -1 for the other types.
int CasasDoTipoXml(TTipoValorXml t);
