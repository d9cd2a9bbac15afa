namespace titrex {}
