/*
 * Takes the place of the current dialog service while the object lives and answers requests from a
 * queue. Each request is recorded, passed to the callback, then tried against the queue, the real
 * input boxes and the automatic acceptance of notices, in that order. Steps still queued at
 * destruction each fail the test.
 */
#include "testutil/RoteiroDialogos.h"

#include <gtest/gtest.h>

RoteiroDialogos::RoteiroDialogos()
    : m_anterior(Dialogos::atual())
{
    Dialogos::instalar(this);
}

RoteiroDialogos::~RoteiroDialogos()
{
    Dialogos::instalar(m_anterior == this ? nullptr : m_anterior);
    for (const Passo &p : m_fila)
        ADD_FAILURE() << "Diálogo esperado e não mostrado: " << p.trecho.toStdString();
}

RoteiroDialogos &RoteiroDialogos::espera(Dialogos::Tipo tipo, const QString &trecho, bool aceito,
                                         const QString &valor)
{
    Passo p{tipo, trecho, {}};
    p.resposta.aceito = aceito;
    p.resposta.valor = valor;
    m_fila.append(p);
    return *this;
}

QStringList RoteiroDialogos::textos() const
{
    QStringList out;
    for (const Dialogos::Pedido &p : m_mostrados)
        out << p.texto;
    return out;
}

Dialogos::Resposta RoteiroDialogos::responder(const Dialogos::Pedido &pedido)
{
    m_mostrados.append(pedido);
    // Runs before the queue is read, so the callback can still script this dialog's answer.
    if (m_aoMostrar)
        m_aoMostrar(pedido);
    const QString tudo = pedido.instrucao + QLatin1Char('\n') + pedido.texto;
    if (!m_fila.isEmpty()) {
        const Passo p = m_fila.first();
        // Only the first step is compared, so dialogs must come in scripted order; a mismatch
        // leaves it queued.
        if (p.tipo == pedido.tipo && tudo.contains(p.trecho)) {
            m_fila.removeFirst();
            Dialogos::Resposta r = p.resposta;
            // The index is looked up by text: with options A and B, the answer B gives 1, and an
            // unlisted one gives -1.
            if ((pedido.tipo == Dialogos::Tipo::Escolha || pedido.tipo == Dialogos::Tipo::EntradaOpcao) && r.aceito)
                r.indice = int(pedido.opcoes.indexOf(r.valor));
            return r;
        }
    }
    if (m_entradasReais && Dialogos::ehEntrada(pedido.tipo))
        return Dialogos::padrao()->responder(pedido);
    const bool simplesAviso = pedido.tipo == Dialogos::Tipo::Aviso || pedido.tipo == Dialogos::Tipo::Informacao;
    if (m_aceitaAvisos && simplesAviso) {
        Dialogos::Resposta r;
        r.aceito = true;
        return r;
    }
    ADD_FAILURE() << "Diálogo não previsto no roteiro: " << tudo.toStdString()
                  << (m_fila.isEmpty() ? std::string() : " (esperado: " + m_fila.first().trecho.toStdString() + ")");
    return {};
}
