#pragma once

#include "fiscal/FormGrupoNF.h"
#include "masterdata/TelasBusca.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TPessoa;

// The transport group of one note: the freight mode, the carrier, the towing
// vehicle (NF.MODFRETE and the NF_FRETE row, loaded at the first activation and
// stored on every close), the trailers (NF_REBOQUE) and the volumes (NF_VOLUMES),
// these two stored at once row by row. Modes 3, 4 and 9 clear and disable the
// carrier; mode 9 deletes the NF_FRETE row on closing but keeps trailers and
// volumes. A stored mode the list lacks is stored again as it was (never -1).
//
// The carrier is typed, looked up by CNPJ on the public service (a failure keeps
// what was typed; what comes back is cut to the columns' 60 characters), or
// copied from a client, a supplier or a carrier of an earlier note.
class TFormNF_Transporte : public TFormGrupoNF
{
    Q_OBJECT

public:
    explicit TFormNF_Transporte(QWidget *parent = nullptr);

    void ComboBoxMODFRETEChange();
    void btnConsultaCNPJClick();
    void ComboBoxUFTranspExit();
    void btnConsultaAntigosClick();
    void btnConsultaClientesClick();
    void btnConsultaFornecedoresClick();
    void btnAddReboqueClick();
    void btnExcluirReboqueClick();
    void btnAddVolClick();
    void btnExcluirVolClick();
    void CarregarDados();
    void CarregarReboques();
    void CarregarVolumes();

protected:
    void Carregar() override;
    bool Gravar() override;

private:
    // The constructor's parts: the controls of each group (in tab order), the
    // handlers, the layout.
    QWidget *criaTransportadora();
    void criaVeiculos();
    void criaVolumes();
    void ligaEventos();
    void montaTela(QWidget *cnpj);
    void copiaPessoa(const TPessoa &p);
    void mostraTransportadora(const QString &cnpjcpf, const QString &ie, const QString &uf, const QString &municipio,
                              const QString &nome, const QString &endereco);

    int m_modoCarregado = 9;
    QComboBox *ComboBoxMODFRETE, *ComboBoxUFTransp, *ComboBoxMunicipio, *ComboBoxUFVeic, *ComboBoxUFReboque;
    QGroupBox *GroupBoxTranportadora;
    QLineEdit *EditCNPJCPF, *EditIE, *EditXNOME, *EditXENDER, *EditPlacaVeic, *EditRNTC_Veic, *EditPlacaReb,
        *EditRNTC_Reb, *EditQVOL, *EditESP, *EditMARCA, *EditNVOL, *EditPESOB, *EditPESOL;
    QToolButton *btnConsultaCNPJ;
    QPushButton *btnConsultaAntigos, *btnConsultaClientes, *btnConsultaFornecedores, *btnAddReboque,
        *btnExcluirReboque, *btnAddVol, *btnExcluirVol;
    std::unique_ptr<TListaGrupoNF> m_reboques, m_volumes;
};

// The carriers (with their vehicles) stored on any note, to copy one into the
// transport screen. The search keeps the rows whose document or name contains
// the typed text, as plain text. A double-click, or Enter in the search box,
// chooses the current row into the nine properties; closing otherwise leaves
// them empty.
class TFormNF_ConsultaTransportadoras : public TFormBuscaLista
{
    Q_OBJECT

public:
    explicit TFormNF_ConsultaTransportadoras(QWidget *parent = nullptr);

    QString CNPJCPF() const { return m_campos.value(0); }
    QString IE() const { return m_campos.value(1); }
    QString XNOME() const { return m_campos.value(2); }
    QString UF() const { return m_campos.value(3); }
    QString XMUN() const { return m_campos.value(4); }
    QString XENDER() const { return m_campos.value(5); }
    QString VEIC_UF() const { return m_campos.value(6); }
    QString VEIC_PLACA() const { return m_campos.value(7); }
    QString VEIC_RNTC() const { return m_campos.value(8); }

public slots:
    void accept() override;

private:
    QStringList m_campos;
};
