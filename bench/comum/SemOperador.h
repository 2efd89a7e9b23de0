#pragma once

// Nobody at the keyboard during a benchmark: every dialog is answered at once,
// accepted (warnings acknowledged, questions answered Yes) or refused (No), and
// its text can be told on stderr so that an unexpected box shows in the output.

#include "platform/gui/Dialogos.h"

#include <cstdio>

class SemOperador : public Dialogos::Servico
{
public:
    explicit SemOperador(bool aceita = true, bool relata = false) : m_aceita(aceita), m_relata(relata) {}

    Dialogos::Resposta responder(const Dialogos::Pedido &p) override
    {
        if (m_relata)
            std::fprintf(stderr, "caixa de diálogo: %s\n", p.texto.toLocal8Bit().constData());
        Dialogos::Resposta r;
        r.aceito = m_aceita;
        return r;
    }

private:
    bool m_aceita;
    bool m_relata;
};
