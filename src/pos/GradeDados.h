#pragma once

#include "app/QVGrade.h"
#include "platform/sql/MemDataset.h"

#include <QTableView>

// A read-only grid over an in-memory dataset, one row selected at a time, whose
// current row moves the dataset's cursor. The model and the column proxy are
// children of `dono`; the opener detaches them before the dataset goes.
struct GradeDados {
    QTableView *grade = nullptr;
    TMemDatasetModelo *modelo = nullptr;
    TColunasGrade *colunas = nullptr;

    static GradeDados cria(QWidget *dono, const QString &nome, TMemDataset &dados)
    {
        GradeDados g;
        g.grade = new QTableView(dono);
        g.grade->setObjectName(nome);
        g.grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        g.grade->setSelectionMode(QAbstractItemView::SingleSelection);
        g.grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g.modelo = new TMemDatasetModelo(&dados, dono);
        g.colunas = new TColunasGrade(dono);
        g.colunas->setSourceModel(g.modelo);
        g.grade->setModel(g.colunas);
        // the columns' order, widths and hidden ones follow every new listing
        QObject::connect(g.colunas, &QAbstractItemModel::modelReset, dono,
                         [colunas = g.colunas, grade = g.grade] { colunas->aplica(grade); });
        QObject::connect(g.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, dono,
                         [&dados](const QModelIndex &atual) {
                             if (atual.isValid())
                                 dados.setPosicao(atual.row());
                         });
        return g;
    }
    // Before the dataset is destroyed.
    void solta() const
    {
        grade->setModel(nullptr);
        modelo->setDados(nullptr);
    }
};
