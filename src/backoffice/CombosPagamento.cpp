/*
 * Fills a payment form box and a card brand box and lets a brand be chosen only for card forms;
 * Preenche comes first, then FormaEscolhida after a change of form.
 */
#include "backoffice/CombosPagamento.h"

#include "app/KitTela.h"
#include "pos/libVendas.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace CombosPagamento {

void Preenche(QComboBox *formas, QComboBox *cartao)
{
    cartao->setCurrentIndex(-1);
    cartao->setEnabled(false);
    TVenda v;
    {
        // Keeps a connected FormaEscolhida from running before the brands are loaded.
        const QSignalBlocker b(formas);
        KitTela::PreencheCombo(formas, v.PreencherFormasPagamento(QStringLiteral("(5,90)"), false));
    }
    KitTela::PreencheCombo(cartao, v.PreencherBandeirasCartao(), -1);
}

void FormaEscolhida(const QComboBox *formas, QComboBox *cartao)
{
    const int forma = formas->currentData().toInt();
    const bool cartaoUsado = forma == 3 || forma == 4;
    cartao->setEnabled(cartaoUsado);
    cartao->setCurrentIndex(cartaoUsado && cartao->count() > 0 ? 0 : -1);
}

int Bandeira(const QComboBox *cartao) { return cartao->currentIndex() >= 0 ? cartao->currentData().toInt() : -1; }

} // namespace CombosPagamento
