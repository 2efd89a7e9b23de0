#pragma once

// The correction-letters screen (event 110110) of one transport document, shared by
// the CT-e's and the CT-e OS's: the screen is one, the service behind it is handed in
// through a small adapter.

#include "app/KitTela.h"
#include "app/QVPadrao.h"
#include "platform/sql/MemDataset.h"
#include "transport/CoresStatusTransporte.h"

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

// One letter as typed on the screen.
struct TCartaDigitada {
    QString grupo, campo, valor;
    int nroItem = 0;
};

// What the letters screen asks of its document's service. Each call runs on a fresh
// service object and frees it; the service's errors (database, component, files,
// e-mail) go on to the screen's handler.
class TServicoCartas
{
public:
    virtual ~TServicoCartas() = default;

    // The letters of `documento`, newest first, positioned on `selecionar`, else on
    // the first. Returns the count.
    virtual int Listar(TMemDataset &dados, int documento, int selecionar) = 0;
    // A new letter of `documento` under its next sequence; returns its id.
    virtual int Inserir(int documento, const TCartaDigitada &carta) = 0;
    virtual void Alterar(int id, const TCartaDigitada &carta) = 0;
    virtual void Excluir(int id) = 0;
    // Sends letter `id` and stores the answer on its row (a refusal of the request as
    // a whole is told and stores nothing).
    virtual void Transmitir(int id) = 0;
    virtual void Imprimir(const QString &xml) = 0;
    virtual void Exportar(const QString &xml, const QString &pasta, const QString &chave, int sequencia) = 0;
    // `aguardar`: the pause between writing the files and mailing them; empty, the
    // service's own.
    virtual void EnviarEmail(int id, const std::function<void(int ms)> &aguardar) = 0;
};

// The adapter over a service class with the letter fields and methods of TCTE and
// TCTEOS: `Documento` is its field of the corrected row (ID_CTE, ID_CTEOS), `Imprime`
// its printout of a stored letter. The service objects use the program's database
// object and settings.
template <class Servico, int Servico::*Documento, void (Servico::*Imprime)(const QString &)>
class TServicoCartasDe final : public TServicoCartas
{
public:
    int Listar(TMemDataset &dados, int documento, int selecionar) override
    {
        Servico s;
        s.*Documento = documento;
        s.ID = selecionar;
        s.ListarCartasCorrecao(dados);
        return s.QTD_REG;
    }
    int Inserir(int documento, const TCartaDigitada &carta) override
    {
        Servico s;
        s.*Documento = documento;
        preenche(s, carta);
        s.InserirCartaCorrecao();
        return s.ID_CartaCorrecao;
    }
    void Alterar(int id, const TCartaDigitada &carta) override
    {
        Servico s;
        s.ID_CartaCorrecao = id;
        preenche(s, carta);
        s.AlterarCartaCorrecao();
    }
    void Excluir(int id) override
    {
        Servico s;
        s.ID_CartaCorrecao = id;
        s.ExcluirCartaCorrecao();
    }
    void Transmitir(int id) override
    {
        Servico s;
        s.ID_CartaCorrecao = id;
        s.TransmitirCartaCorrecao();
    }
    void Imprimir(const QString &xml) override
    {
        Servico s;
        (s.*Imprime)(xml);
    }
    void Exportar(const QString &xml, const QString &pasta, const QString &chave, int sequencia) override
    {
        Servico s;
        s.CHAVE = chave;
        s.SEQUENCIA = sequencia;
        s.ExportarCartaCorrecao(xml, pasta);
    }
    void EnviarEmail(int id, const std::function<void(int ms)> &aguardar) override
    {
        Servico s;
        s.ID_CartaCorrecao = id;
        if (aguardar)
            s.AguardarArquivosCarta = aguardar;
        s.EnviarCartaCorrecaoEmail();
    }

private:
    static void preenche(Servico &s, const TCartaDigitada &carta)
    {
        s.GRUPO = carta.grupo;
        s.CAMPO = carta.campo;
        s.VALOR = carta.valor;
        s.NRO_ITEM = carta.nroItem;
    }
};

// The letters of one document: writing a letter (group tag, field tag, correct value,
// item number), editing or deleting one the authority has not registered,
// transmitting it, and printing, exporting or e-mailing it. Every read, write and
// send goes through the service; the screen holds no SQL. A letter at status 135 is
// final: it can only be printed, exported and e-mailed.
//
// Opener: the document's row (the subclass's ID_CTE / ID_CTEOS) before showing; the
// letters are listed on the first activation.
class TTelaCartaCorrecao : public TQVPadrao
{
    Q_OBJECT

public:
    // The edit mode: idle, a new letter, the selected letter.
    enum TAcaoCarta { acNulo = 0, acNovo = 1, acEditar = 3 };

    // The texts that tell the documents' screens apart.
    struct Textos {
        // The form's objectName.
        QString nome;
        // After the issuer's trade name in the window title.
        QString sufixoTitulo;
        QString dicaNroItem;
    };

    ~TTelaCartaCorrecao() override;

    TAcaoCarta Acao() const { return m_acao; }
    int QtdRegistros() const { return m_qtd; }
    TMemDataset &Dados() { return BufDados; }
    // The pause of the e-mail between writing the letter's files and mailing them;
    // empty (the default), the service's own 3 seconds.
    void setAguardar(std::function<void(int ms)> aguardar) { m_aguardar = std::move(aguardar); }

    // Reloads the letters; the letter `id` becomes current, else the first; browsing.
    void Atualizar(int id = 0);
    // "Nova" (false) and "Editar" (true).
    void btnNovoClick(bool editar);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnEmailClick();

protected:
    TTelaCartaCorrecao(std::unique_ptr<TServicoCartas> servico, const Textos &textos, QWidget *parent);

    int Documento() const { return m_documento; }
    void setDocumento(int id) { m_documento = id; }

    void resizeEvent(QResizeEvent *ev) override;

private:
    void ajustaColunas();
    void DataSourceDadosDataChange();
    void EditNroItemExit();
    bool linha() const { return m_qtd > 0 && !BufDados.eof(); }
    int idAtual() const;
    // The current letter's status is 135: it is final.
    bool registrada() const;

    std::unique_ptr<TServicoCartas> m_servico;
    std::function<void(int ms)> m_aguardar;
    TMemDataset BufDados;
    GradeDados m_grade;
    int m_documento = 0, m_qtd = 0;
    TAcaoCarta m_acao = acNulo;
    QLineEdit *EditGrupo, *EditCampo, *EditValor, *EditNroItem;
    QLabel *LabelStatus;
    QPushButton *btnNovo, *btnEditar, *btnSalvar, *btnCancelar, *btnExcluir, *btnTransmitir, *btnImprimir, *btnExportar,
        *btnEmail;
};

// The status cell of the CT-e and CT-e OS event lists: a registered event (135, and
// 136 when `com136`) green with white text, light green with black when selected.
const TTabelaCoresTransporte &CoresStatusEventoCTe(bool com136);
