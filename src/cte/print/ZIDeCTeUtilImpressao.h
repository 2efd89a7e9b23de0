#pragma once

// Formatting of the CT-e printouts (DACTE, event and voiding): numbers Brazilian
// style through the nine print masks, date-times, CNPJ/CPF, CEP, telephone and the
// access key as the transport documents print them. The CEP and telephone rules
// differ from the NF-e printouts' own.
#include "dfe/print/ZIDeDFeReport.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

namespace cte {
class TCTe;
}

namespace cte::ImpressaoCTe {

// A number as nine digits grouped by three with points (4567 gives 000.004.567).
QString NumeroFormatado(int numero);
// What a printout's PDF says of its CT-e: "Número:" + the number as above + "; Data
// de emissão: " + dd/mm/yyyy + "; Destinatário: " + name + "; CNPJ: " + the
// recipient's document as stored.
QString DescricaoPDF(const TCTe &cte);

// The masks by number: 0 "#,##0.00", 1 "#,###,##0.00", 2 "###,###,##0.00",
// 3 "#,###,###,##0.00", 4 "#,###,###,###,##0.00", 5 "###,###,###,###,##0.00",
// 6 ",0.000", 7 ",0.0000", 8 "#00%"; any other number gives the default ",0.00".
QString Mascara(int indice);
// The value under the mask of that number (decimal "," and thousands "."). A value
// above 999 that a mask with thousands left without its point prints again under
// the default mask.
QString FormatarValor(Currency valor, int mascara = -1);
QString FormatarValor(double valor, int mascara = -1);
// "dd/MM/yyyy hh:mm:ss"; empty for a missing date.
QString FormatarDataHora(const QDateTime &data);
// Letters and digits only: 11 of them as a CPF, 14 as a CNPJ; any other length
// prints as given.
QString FormatarCNPJouCPF(const QString &documento);
// "99999-999": five digits are completed with three zeros on the right, any other
// count is padded with zeros on the left to eight.
QString FormatarCEP(int cep);
// Digits only, leading zeros dropped; nothing for an empty number or "0". The form
// goes by the digit count: 8 or fewer "****-****", 9 "*****-****", 10
// "(**)****-****", 11 "(**)*****-****", 12 "+**(**)****-****", 13 or more
// "+**(**)*****-****" (digits beyond the form are not printed).
QString FormatarFone(const QString &fone);
// The key's digits in groups of four separated by one blank.
QString FormatarChave(const QString &chave);

// The factor the layout is scaled by: 1 unless AlterarEscalaPadrao is on, then
// NovaEscala over the screen's dots per inch (96 without a screen).
double FatorEscala(const TZIDeDFeReport &config);
// The screen's dots per inch as the printouts take it; a positive value set here
// replaces the screen's (tests), 0 asks the screen again.
double DpiTela();
void DefinirDpiTela(double dpi);

} // namespace cte::ImpressaoCTe
