#pragma once

#include "fiscal/FormGrupoNF.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The access keys of the NF-e a note references (NF_REF), stored at once as they
// are added. A key that is not 44 digits with a valid check digit only turns the
// box red, with no message; typing gives the box its colour back. A key is
// deleted after a question.
class TFormNF_Referenciada : public TFormGrupoNF
{
    Q_OBJECT

public:
    explicit TFormNF_Referenciada(QWidget *parent = nullptr);

    void btnAddClick();
    void btnExcluirClick();
    void EditChaveChange();
    void AtualizarLista();

protected:
    void Carregar() override { AtualizarLista(); }

private:
    std::unique_ptr<TListaGrupoNF> m_lista;
    QLineEdit *EditChave;
    QPushButton *btnAdd, *btnExcluir;
};

// The producer notes a note references (NF_REF_PROD): state, month and year,
// the producer's document and registration, series and number. The entry boxes
// start with the note's client (ID_Cliente) and keep their contents after each
// addition; a double-click copies a row into them. Deleting asks nothing.
class TFormNF_ReferenciadaProdutor : public TFormGrupoNF
{
    Q_OBJECT

public:
    explicit TFormNF_ReferenciadaProdutor(QWidget *parent = nullptr);

    int ID_Cliente() const { return m_idCliente; }
    void setID_Cliente(int id) { m_idCliente = id; }

    void btnAddClick();
    void btnExcluirClick();
    void DBGridDadosDblClick();
    void AtualizarLista();

protected:
    void Carregar() override;

private:
    int m_idCliente = 0;
    std::unique_ptr<TListaGrupoNF> m_lista;
    QComboBox *ComboBoxUF;
    QDateEdit *dtpMMAA;
    QLineEdit *EditCNPJ_CPF, *EditIE, *EditSerie, *EditNNF;
    QPushButton *btnAdd, *btnExcluir;
};
