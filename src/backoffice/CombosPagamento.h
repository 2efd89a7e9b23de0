#pragma once

class QComboBox;

// The payment form and card brand boxes of the screens that take money for a
// stored sale or its installments.
namespace CombosPagamento {

// Fills the forms (every one but store credit and "no payment", the first
// chosen) and the brands (none chosen, disabled). Raises what the look-ups raise.
void Preenche(QComboBox *formas, QComboBox *cartao);
// Credit and debit card (forms 3 and 4) enable the brands at the first one;
// any other form disables them without a choice.
void FormaEscolhida(const QComboBox *formas, QComboBox *cartao);
// The chosen brand's id; -1 when none is chosen.
int Bandeira(const QComboBox *cartao);

} // namespace CombosPagamento
