#pragma once

#include "app/ImpressoraTermica.h"
#include "platform/posprinter/EscPos.h"

#include <QStringList>

class QComboBox;

// The program's one way to the default thermal receipt printer. Every receipt is
// built by its producer as lines of the receipt tag language (see
// platform/posprinter/EscPos.h) and handed to Imprimir, which frames it, renders
// it to ESC/POS and sends it raw, as one job, to the printer named by the
// setting ImpressoraTermicaPadrao (a print queue, "socket://host:port", a
// "/dev/..." device or "file:path"), keeps the lines in UltimaImpPadrao.qv for
// reprinting and, when AbrirGavetaCaixa is on, opens the cash drawer in the same
// job. Settings are read from the global Config at every call, so what a settings
// screen has just saved takes effect.
//
// Callers create one object per receipt and free it afterwards.
class TQVImpTerm : public TImpressoraTermica
{
public:
    // The component: ESC/POS, code page 850, default line spacing.
    TQVImpTerm();

    // Prints the lines (nothing at all when no printer is set). A printer that
    // cannot be reached, or that refuses the job, gets the warning
    // "Erro na impressão!" + CR + the reason; the lines are then still kept for
    // reprinting and the drawer stays shut. Failing to keep the lines throws.
    void Imprimir(const QStringList &linhas) override;
    // Prints the kept lines again, framed with the settings in force now;
    // without them, the warning "Não foi possível encontrar ".\UltimaImpPadrao.qv"!".
    void ReimprimirUltima();
    // Opens drawer 1 through the receipt printer when AbrirGavetaCaixa is on
    // (and a printer is set); otherwise nothing.
    void AbrirGaveta();
    void PreencherImpressoras(QComboBox *combo) override;
    void ImprimirListaComandos() override;

    // The lines as they go to the printer: "</zera>", "<c>" with the condensed
    // font, "</pular_linhas>" for each blank line before, the lines,
    // "</pular_linhas>" for each blank line after, "</corte_total>".
    static QStringList Enquadra(const QStringList &linhas);
    // The bytes Imprimir sends for the lines, under the stored settings.
    QByteArray Renderiza(const QStringList &linhas) const;
    // The lines of the tag reference page.
    static QStringList ListaComandos();
    // Where the last receipt is kept.
    static QString ArquivoUltima();

    // The component's own properties (columns, cut, code page... are set from
    // the settings at every print; these are the rest).
    posprinter::ConfigEscPos &Componente() { return m_componente; }

private:
    posprinter::ConfigEscPos configuracao() const;
    static void GuardaUltima(const QStringList &linhas);

    posprinter::ConfigEscPos m_componente;
};
