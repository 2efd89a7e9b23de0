#pragma once

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "transport/CoresStatusTransporte.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The correction letters (event 110110) of one CT-e: writing a letter (group tag,
// field tag, correct value, item number), editing or deleting one the authority has
// not registered, transmitting it, and printing, exporting or e-mailing it. Every
// read, write and send is a TCTE routine on a fresh object; the screen holds no SQL.
// A letter at status 135 is final: it can only be printed, exported and e-mailed.
//
// Opener: `ID_CTE` before showing; the letters are listed on the first activation.
class TFormCTE_CartaCorrecao : public TQVPadrao
{
    Q_OBJECT

public:
    enum TAcaoCarta { acNulo, acNovo, acEditar };

    explicit TFormCTE_CartaCorrecao(QWidget *parent = nullptr);
    ~TFormCTE_CartaCorrecao() override;

    int ID_CTE() const { return m_idCTe; }
    void setID_CTE(int id) { m_idCTe = id; }
    TAcaoCarta Acao() const { return m_acao; }
    int QtdRegistros() const { return m_qtd; }
    TMemDataset &Dados() { return BufDados; }

    // Reloads the letters; the letter `id` becomes current, else the first; browsing.
    void Atualizar(int id = 0);
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnEmailClick();

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    void ajustaColunas();
    void DataSourceDadosDataChange();
    bool linha() const { return m_qtd > 0 && !BufDados.eof(); }
    int idAtual() const;
    // The current letter's status is 135: it is final.
    bool registrada() const;

    TMemDataset BufDados;
    GradeDados m_grade;
    int m_idCTe = 0, m_qtd = 0;
    TAcaoCarta m_acao = acNulo;
    QLineEdit *EditGrupo, *EditCampo, *EditValor, *EditNroItem;
    QLabel *LabelStatus;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnTransmitir, *btnImprimir, *btnExportar,
        *btnEmail;
};

// The status cell of the CT-e event lists: a registered event (135, and 136 when
// `com136`) green with white text, light green with black when selected.
const TTabelaCoresTransporte &CoresStatusEventoCTe(bool com136);
