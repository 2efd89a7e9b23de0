#pragma once

#include "platform/sql/MemDataset.h"

#include <QString>

#include <memory>

// The sale in progress on disk ("ItensCaixa.db" in the program folder): the
// register's buffer, its columns and rows, as JSON. The table billing hands its
// items over through the register, which writes them here.
//
// The file is a whole copy of the buffer on its first line, followed by one line
// per group of lines rung since then ({"insere": position, "linhas": [...]}),
// applied in order when the file is read. A file of the whole copy alone (as
// every earlier version wrote it) reads the same.
//
// A whole copy is written atomically: the rows go to a temporary file beside the
// old one, which is synced to disk and renamed over it only once everything was
// written. A power cut or a kill in the middle leaves the former file whole; a
// failed save leaves it untouched too.
namespace ItensCaixa {

QString Arquivo(const QString &pasta);

// Writes a whole copy of `dados`. False, with the reason in `erro`, when the file
// could not be written (the former file is then left as it was).
bool Grava(const TMemDataset &dados, const QString &arquivo, QString *erro = nullptr);

// Replaces the columns and rows of `dados` with the file's. False, with the
// reason, when the file is missing or unreadable (a garbled value or line is an
// error, never a zero); `dados` is then left as it was. A last line cut short
// (a write the program or the machine did not live to finish) is left out: that
// line never reached the screen.
bool Le(TMemDataset &dados, const QString &arquivo, QString *erro = nullptr);

// The register's writer: keeps the file in step with its buffer at the cost of
// what changed. Lines added next to each other (a line rung, the items of a
// table) are appended as one record; anything else (a removal, an edit, a new
// order or new columns) writes a whole copy as Grava does.
//
// An append goes to the file before Grava returns, so a crash of the program
// after that (the line on the screen comes later, when the screen is painted)
// finds the line at the next start. A failed append is cut back off the file,
// which then holds what it held before, and the call returns false; the next
// call writes what is missing.
//
// Syncing: a whole copy is synced to disk before its rename. An append is handed
// to the kernel at once and synced to disk (fdatasync) by a helper thread right
// after, so the Enter does not wait on the disk (a sync takes 4 to 10 ms here,
// more than the whole ring-up may); only a power cut or a crash of the system in
// those few milliseconds could lose the newest line, and a line cut short that
// way is left out when the file is read. A sync that fails makes the next call
// write a whole copy (synced, its failure reported) in place of an append.
class Gravador
{
public:
    explicit Gravador(const QString &arquivo);
    // Waits for the last sync.
    ~Gravador();
    Gravador(const Gravador &) = delete;
    Gravador &operator=(const Gravador &) = delete;

    QString arquivo() const { return m_arquivo; }

    // Le() of the file; the writer then knows what the file holds.
    bool Le(TMemDataset &dados, QString *erro = nullptr);
    // Brings the file to hold the visible rows of `dados`, in their order; true
    // at once when it holds them already. False, with the reason, when it could
    // not be written: the file is then as it was before the call.
    bool Grava(const TMemDataset &dados, QString *erro = nullptr);
    // Forgets what the file holds (removed or changed by someone else): the next
    // Grava writes a whole copy.
    void Esquece();
    // Whole copies written so far (each change that was not appended).
    int copiasInteiras() const { return m_copias; }

private:
    bool gravaInteiro(const TMemDataset &dados, QString *erro);
    bool acrescenta(const TMemDataset &dados, int posicao, int quantidade, QString *erro);
    void abreParaAcrescentar();
    void fecha();

    QString m_arquivo;
    // What the file holds, once known: its columns and its rows in order.
    bool m_conhecido = false;
    QList<TMemDataset::Coluna> m_colunas;
    QList<QList<Valor>> m_linhas;
    int m_fd = -1;
    int m_copias = 0;
    struct Sincronia;
    std::unique_ptr<Sincronia> m_sincronia;
};

} // namespace ItensCaixa
