#include "backoffice/CombosPagamento.h"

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
        const QSignalBlocker b(formas);
        for (const auto &[texto, id] : v.PreencherFormasPagamento(QStringLiteral("(5,90)"), false))
            formas->addItem(texto, id);
    }
    for (const auto &[texto, id] : v.PreencherBandeirasCartao())
        cartao->addItem(texto, id);
    cartao->setCurrentIndex(-1);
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
