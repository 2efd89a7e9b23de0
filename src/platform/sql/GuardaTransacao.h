#pragma once

class TFbTransacao;

// A scoped piece of work on a transaction: everything written while the guard
// lives is kept only when commit() runs; leaving the scope without it (an
// early return, an exception) rolls the work back.
//
//     TGuardaTransacao guarda(dm.Transacao());
//     dm.Comando(...);            // joins the guard: no commit of its own
//     dm.Comando(...);
//     guarda.commit();            // both rows, or neither
//
// Guards nest: a guard opened while another is open on the same transaction
// joins it. The inner commit() only marks the inner part as done; the outermost
// commit() commits everything. An inner guard left without commit() makes the
// whole work fail: the transaction is rolled back at once and the outer
// commit() raises ErroBanco instead of keeping half of it.
// While a guard is open, TFbTransacao::commit() of the routines called inside
// does nothing (the guard commits), and TFbTransacao::rollback() counts as a
// failure of the whole work as above.
//
// commit() raises ErroBanco when the engine refuses; the work is then rolled
// back. The destructor never throws.
class TGuardaTransacao
{
public:
    explicit TGuardaTransacao(TFbTransacao &transacao);
    ~TGuardaTransacao();
    TGuardaTransacao(const TGuardaTransacao &) = delete;
    TGuardaTransacao &operator=(const TGuardaTransacao &) = delete;

    void commit();
    // Undoes the work now (the whole transaction when nested, as above).
    void rollback();
    // True for the outermost guard of its transaction.
    bool externa() const { return m_externa; }

private:
    TFbTransacao &m_transacao;
    bool m_externa;
    bool m_encerrada = false;
};
