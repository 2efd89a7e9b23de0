#pragma once

#include "platform/gui/Dialogos.h"

#include <QList>

#include <functional>

// Answers the program's dialogs from a script during a test. Each expected dialog
// is queued with the part of its text it must contain and the answer to give. A
// dialog that is not scripted, or whose text does not match, fails the test and
// is answered "cancel". Every dialog shown is recorded.
//
//   RoteiroDialogos roteiro;              // installs itself, uninstalls at scope end
//   roteiro.espera(Dialogos::Tipo::Confirmacao, "Deseja sair", true);
//   ...
//   EXPECT_TRUE(roteiro.cumprido());
class RoteiroDialogos : public Dialogos::Servico
{
public:
    RoteiroDialogos();
    ~RoteiroDialogos() override;

    // Expects a dialog of this kind whose instruction or text contains `trecho`.
    RoteiroDialogos &espera(Dialogos::Tipo tipo, const QString &trecho, bool aceito = true,
                            const QString &valor = QString());
    // Accepts every warning or information box without scripting it (recorded still).
    void aceitaAvisos(bool sim = true) { m_aceitaAvisos = sim; }
    // Lets the program's own input boxes (Entrada... kinds) that are not scripted
    // open for real, so a test can type into them.
    void usaEntradasReais(bool sim = true) { m_entradasReais = sim; }
    // Runs `f` on every dialog shown, before it is answered: what happens elsewhere
    // (another terminal) while the dialog waits for the operator. Empty: nothing.
    void aoMostrar(std::function<void(const Dialogos::Pedido &)> f) { m_aoMostrar = std::move(f); }

    bool cumprido() const { return m_fila.isEmpty(); }
    const QList<Dialogos::Pedido> &mostrados() const { return m_mostrados; }
    QStringList textos() const;

    Dialogos::Resposta responder(const Dialogos::Pedido &pedido) override;

private:
    struct Passo {
        Dialogos::Tipo tipo;
        QString trecho;
        Dialogos::Resposta resposta;
    };
    QList<Passo> m_fila;
    QList<Dialogos::Pedido> m_mostrados;
    bool m_aceitaAvisos = false;
    bool m_entradasReais = false;
    Dialogos::Servico *m_anterior = nullptr;
    std::function<void(const Dialogos::Pedido &)> m_aoMostrar;
};
