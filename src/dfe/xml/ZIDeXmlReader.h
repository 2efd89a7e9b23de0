#pragma once

#include "dfe/xml/ZIDeSignature.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "dfe/xml/ZIDeXmlTipos.h"
#include "platform/core/Currency.h"

#include <QVariant>
#include <memory>

// Reading typed content out of parsed XML. A missing element reads as an empty
// value: an empty text, 0, false, a null QDateTime (the empty date) or QTime(0, 0).
//
// Result types: tvTexto, tvDigitos, tvTextoOriginal, tvTextoNumerico -> QString;
// tvInteiro -> int; tvInteiro64 -> qlonglong; tvDecimal* -> double;
// tvData, tvDataHora, tvDataCompacta, tvDataHoraCompacta, tvDataDMA, tvDataMDA,
// tvDataDMACompacta -> QDateTime; tvHora, tvHoraCompacta -> QTime;
// tvLogico, tvLogicoLegado -> bool.
//
// Outside input is read strictly. Integers are digits only; decimals are digits
// with an optional point and digits ("1234.56"). A sign (no layout admits a
// negative value here), an exponent, a comma, a second point, letters, "NaN",
// "Infinity", a value out of range and an element that is present but empty raise
// ZAZOdAzududiza with a message naming the element; so do invalid date or time
// texts (a five-digit year, "0000-00-00", month 13, hour 25). A decimal read as a
// double is read exactly or refused: one with more digits than a double holds
// (a 30-digit unit value) raises instead of turning into its nearest double.
// Booleans never raise.
QVariant ObterConteudoNo(const TZIDeXmlNode *no, TTipoValorXml tipo);
// Money and quantities read exactly from the text (no trip through double), with
// the same rules as the decimals above; more than four places round half to even.
// A missing element reads as 0.
Currency ObterValorNo(const TZIDeXmlNode *no);
// A decimal that may carry a leading "-" (coordinates); otherwise as above.
double ObterDecimalComSinalNo(const TZIDeXmlNode *no);
QString ObterConteudoAtributo(const TZIDeXmlAttribute *atributo);
QString ObterCNPJCPFNo(const TZIDeXmlNode *no);
// Fills the holder from a "Signature" node (prefixed names accepted); a missing
// node leaves it unchanged, a missing part reads as an empty text.
void LerSignature(const TZIDeXmlNode *no, TSignature &assinatura);

// The date-text reader of the typed content: "2024-03-05", "20240305",
// "2024-03-05T07:08:09-03:00", "2024-03-05T07:08:09.123Z", "05/03/2024" ...
// `ordem` is "YMD", "DMY" or "MDY". Empty text gives a null QDateTime; text that
// is no valid date or time raises ZAZOdAzududiza.
QDateTime LerDataHoraTexto(const QString &texto, const char *ordem = "YMD");
// A moment of the fiscal documents ("2024-03-05T07:08:09-02:00"): read as
// LerDataHoraTexto, but a UTC offset or a final "Z" is kept in the result
// (Qt::OffsetFromUTC / Qt::UTC), so the instant is the one written; without
// either the result is a plain wall-clock moment.
QDateTime LerMomentoTexto(const QString &texto);
QDateTime ObterMomentoNo(const TZIDeXmlNode *no);

// Base of the document and answer readers.
class TZIDeXmlReader
{
public:
    TZIDeXmlReader();
    virtual ~TZIDeXmlReader();
    TZIDeXmlReader(const TZIDeXmlReader &) = delete;
    TZIDeXmlReader &operator=(const TZIDeXmlReader &) = delete;

    virtual bool LerXml() = 0;

    QVariant ObterConteudo(const TZIDeXmlNode *no, TTipoValorXml tipo) const { return ObterConteudoNo(no, tipo); }
    QString ObterCNPJCPF(const TZIDeXmlNode *no) const { return ObterCNPJCPFNo(no); }

    QString Arquivo() const { return m_arquivo; }
    void setArquivo(const QString &a) { m_arquivo = a; }
    // Sets Arquivo from a received file, read in the encoding its declaration
    // names and refused above the size cap (LerArquivoXml).
    void CarregarArquivo(const QString &caminho) { m_arquivo = LerArquivoXml(caminho); }
    TZIDeXmlDocument *Documento() const { return m_documento.get(); }

private:
    QString m_arquivo;
    std::unique_ptr<TZIDeXmlDocument> m_documento;
};
