#!/bin/sh
# One rank of an MPI job in its own folder r<rank>: rank 0 types root.dat at its console, so that
# an error does not end its input; the others run rank.dat.
rank=${OMPI_COMM_WORLD_RANK:?}
mkdir -p "r$rank" && cd "r$rank" || exit 1
if [ "$rank" = 0 ]; then
  exec "$1" mpi <../root.dat >out.txt 2>&1
fi
exec "$1" mpi ../rank.dat </dev/null >out.txt 2>&1
